/*
 * Marks the pilots whose names stand in an operator's list. The text becomes names with line
 * numbers, a map by name is checked against each pilot, and a last pass over the names reports
 * those that matched nobody.
 */
#include "cli/exclusions.h"

#include <unordered_map>

#include "cli/whole_file.h"
#include "core/base/platform.h"
#include "core/base/shown_text.h"

namespace zs {

std::vector<ExcludedName> ParseExclusions(std::string_view text) {
  std::vector<ExcludedName> names;
  size_t line = 0;
  while (!text.empty()) {
    ++line;
    const size_t end = text.find('\n');
    std::string_view name = text.substr(0, end);
    // Without a final LF, the last line takes all the text that is left.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (name.ends_with('\r')) name.remove_suffix(1);
    if (name.empty() || name.starts_with('#')) continue;
    names.push_back(ExcludedName{std::string(name), line});
  }
  return names;
}

std::vector<unsigned char> ReadExclusions(const std::string& path,
                                          const IdTable<PilotRecord>& pilots,
                                          RunReporter& reporter) {
  std::string text;
  FileError error;
  if (ReadWholeFile(path, text, &error) != ReadResult::kRead) {
    reporter.Diagnose(path + ": cannot read the exclusion list: " +
                      error.Text());
    reporter.FatalError("Unable to read the exclusion list, exiting");
  }
  const std::vector<ExcludedName> names = ParseExclusions(text);
  // By name, whether some pilot holds it.
  std::unordered_map<std::string_view, bool> held;
  // The keys are views into the strings of `names`, which must stay unchanged while the map is
  // used. A name listed twice makes one entry.
  for (const ExcludedName& name : names) held.emplace(name.name, false);
  std::vector<unsigned char> excluded(pilots.Count(), 0);
  if (held.empty()) return excluded;
  for (size_t i = 0; i < pilots.Count(); ++i) {
    const auto it = held.find(pilots.At(i).Name.view());
    if (it == held.end()) continue;
    // Names are compared byte for byte, and every pilot with a listed name is marked.
    excluded[i] = 1;
    it->second = true;
  }
  // Going over the list instead of the map gives the notes in line order.
  for (const ExcludedName& name : names) {
    if (held[name.name]) continue;
    reporter.Diagnose(path + ":" + std::to_string(name.line) + ": no pilot is named '" +
                      Shown(name.name) + "'; the name leaves nobody out");
    held[name.name] = true;  // one note for a name listed twice
  }
  return excluded;
}

}  // namespace zs
