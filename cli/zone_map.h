// The zone directory map: which output subdirectory each score ID's reports go to.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>

#include "core/base/run_reporter.h"

namespace zs {

// An entry of the map: a score ID's folder name.
struct ZoneEntry {
  std::string name;
  size_t line = 0;   // its number from 1
  bool cut = false;  // the line goes on past 127 characters: the name is only the start of it
};

// The first entry for `score_id` in the map's lines, if any.
std::optional<ZoneEntry> FindZoneDirectory(std::istream& map, uint32_t score_id);

// Tells `note` of every line of the map, with its number from 1, that is no entry, or whose
// entry is read otherwise than an operator would expect: a byte-order mark or a CR taken into
// it, blanks around its folder name, a score ID that is no number, a score ID that has an entry
// already.
void NoteZoneMapLines(std::istream& map,
                      const std::function<void(size_t line, const std::string& what)>& note);

// The template written when the map file is missing, lines ended by "\n".
std::string ZoneMapTemplate();

// Whether the run makes the name found part of a folder path it creates or writes into.
enum class ZoneNameUse { kNotAPath, kPath };

// `directory` + the score ID's directory name (or its number) + the path separator. A missing
// map file is created from the template (and not read in this call); when that fails the run
// ends. So does a name for a path that is not the name the map wrote: one the system would end
// at its NUL byte, or one cut at the end of a line piece. `zone_name`, when given, receives the
// map's name of the score ID, or nothing when the map has none.
std::string LookUpZoneDirectory(const std::string& map_file, const std::string& directory,
                                uint32_t score_id, ZoneNameUse use, RunReporter& reporter,
                                std::optional<std::string>* zone_name = nullptr);

}  // namespace zs
