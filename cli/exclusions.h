// The exclusion list: pilots (bots, staff) that an operator leaves out of every pilot list,
// named one per line in a file of their own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/run_reporter.h"
#include "core/db/id_table.h"
#include "core/db/records.h"

namespace zs {

// A name of the list and the line it is on, from 1.
struct ExcludedName {
  std::string name;
  size_t line = 0;
};

// The names of an exclusion list's text: every line but empty ones and those starting with "#",
// byte for byte, less the CR of a CR LF line end.
std::vector<ExcludedName> ParseExclusions(std::string_view text);

// By a pilot's place in `pilots` (settled), 1 when its name is on the list in `path`, else 0.
// A name no pilot holds is noted; a list that cannot be read ends the run, since the lists
// would otherwise publish the pilots the operator asked to leave out.
std::vector<unsigned char> ReadExclusions(const std::string& path,
                                          const IdTable<PilotRecord>& pilots,
                                          RunReporter& reporter);

}  // namespace zs
