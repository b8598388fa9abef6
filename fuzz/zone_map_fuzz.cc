// The zone map reader on arbitrary file contents: a name it finds is a whole line's rest, never
// empty and never longer than a line piece.
#include <cstdlib>
#include <sstream>
#include <string>

#include "cli/line_reader.h"
#include "cli/zone_map.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zs::fuzz::Input input(data, size);
  const uint32_t score_id = input.Number();
  const std::string text = input.Rest();
  std::istringstream notes_in(text);
  zs::NoteZoneMapLines(notes_in, [](size_t, const std::string&) {});
  std::istringstream in(text);
  const std::optional<zs::ZoneEntry> entry = zs::FindZoneDirectory(in, score_id);
  if (entry && (entry->name.empty() || entry->name.size() >= zs::kMaxLineLength)) std::abort();
  return 0;
}
