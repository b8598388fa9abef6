// The zone directory map: which output subdirectory each score ID's reports go to.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>

#include "core/base/run_reporter.h"

namespace zs {

// The directory name of the first entry for `score_id` in the map's lines, if any. `note` is told
// of each line read on the way that is no entry, with its number from 1.
std::optional<std::string> FindZoneDirectory(
    std::istream& map, uint32_t score_id,
    const std::function<void(size_t line, const std::string& what)>& note = nullptr);

// The template written when the map file is missing, lines ended by "\n".
std::string ZoneMapTemplate();

// `directory` + the score ID's directory name (or its number) + "/". A missing map file is
// created from the template (and not read in this call); when that fails the run ends.
std::string LookUpZoneDirectory(const std::string& map_file, const std::string& directory,
                                uint32_t score_id, RunReporter& reporter);

}  // namespace zs
