/*
 * Turns a score ID into the folder its reports go to, by way of a text map of "<id>:<name>" lines.
 * LookUpZoneDirectory drives the rest: it reads the map into memory, passes over it once to
 * diagnose odd lines and a second time to find the entry, then joins the directory, the name or
 * the bare number, and a path separator. Both passes split lines with SplitEntry and read IDs with
 * ParseCount, so a note describes the line as the search sees it. A map that does not exist is
 * written from the template, and one that cannot be read ends the run.
 */
#include "cli/zone_map.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string_view>

#include "cli/line_reader.h"
#include "cli/whole_file.h"
#include "core/base/platform.h"
#include "core/base/shown_text.h"
#include "core/base/text_file.h"

namespace zs {
namespace {

// A name the system would cut makes a folder, or writes reports, somewhere the map did not name:
// over an input, even.
void EndRunIfNotWhole(const std::string& map_file, const ZoneEntry& entry, uint32_t score_id,
                      RunReporter& reporter) {
  // A name with both faults is reported for its NUL byte, in the diagnostic and in the final
  // message alike.
  const bool nul = entry.name.find('\0') != std::string::npos;
  if (!nul && !entry.cut) return;
  const std::string id = std::to_string(score_id);
  std::string note = map_file + ":" + std::to_string(entry.line) + ": ";
  if (nul) {
    note += "the folder name of score ID " + id + " holds a NUL byte, where its path would end";
  } else {
    // The length told is that of the name, not of the line: after "12:" a piece of 127 characters
    // leaves 124 for the name.
    note += "the line of score ID " + id + " goes on past 127 characters; its folder name " +
            "would be cut to its first " + std::to_string(entry.name.size()) + " characters";
  }
  reporter.Diagnose(note);
  reporter.Message() << "Subdirectory name on zone map line " << entry.line
                     << (nul ? " holds a NUL byte" : " is too long") << ", exiting";
  reporter.FatalError(reporter.TakeMessage());
}

}  // namespace

namespace {

// The score ID and the folder name of an entry line; nothing for a line that is no entry.
struct EntryParts {
  std::string_view id;
  std::string_view name;
  char separator;
};

// A line without a separator is no entry, whatever number it starts with; nor is one with an
// empty name, which after an empty Directory would name the root folder.
std::optional<EntryParts> SplitEntry(std::string_view line) {
  // The first of either separator splits the line, and later ones belong to the name: "12:a=b"
  // gives the ID "12" and the name "a=b". "12:" has nothing after its separator and is no entry.
  // Callers rely on the name not being empty when they take its front and back.
  const size_t separator = line.find_first_of(":=");
  if (separator == std::string_view::npos || separator + 1 == line.size()) return std::nullopt;
  return EntryParts{line.substr(0, separator), line.substr(separator + 1), line[separator]};
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted += Shown(text);
  quoted += '\'';
  return quoted;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the score ID starts with a digit after its blanks and sign, as a count is read.
bool HoldsNumber(std::string_view id) {
  // Only the start is tested, so " +12x" holds a number while "x12" and "-" do not.
  size_t i = 0;
  while (i < id.size() && std::isspace(static_cast<unsigned char>(id[i]))) ++i;
  if (i < id.size() && (id[i] == '+' || id[i] == '-')) ++i;
  return i < id.size() && id[i] >= '0' && id[i] <= '9';
}

// Digits only, without sign or blanks, and at least one of them; the test for empty is needed
// because all_of is true of an empty range.
bool IsPlainNumber(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The search stops at the first match, so of two entries for one ID the earlier wins. An ID
// without a number is read as 0 and can therefore match a score_id of 0.
std::optional<ZoneEntry> FindZoneDirectory(std::istream& map, uint32_t score_id) {
  LineReader reader(map);
  std::string line;
  while (reader.Next(line)) {
    if (line.starts_with("//")) continue;
    const std::optional<EntryParts> entry = SplitEntry(line);
    if (entry && ParseCount(entry->id) == score_id)
      return ZoneEntry{std::string(entry->name), reader.LineNumber(), reader.Cut()};
  }
  return std::nullopt;
}

void NoteZoneMapLines(std::istream& map,
                      const std::function<void(size_t line, const std::string& what)>& note) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const std::string save_plain = "; save the file with LF or CR LF line ends";
  LineReader reader(map);
  std::string line;
  // Each score ID with the line of its first entry, to tell later entries for the same ID which
  // line takes precedence.
  std::map<uint32_t, size_t> first_lines;
  bool first = true;
  while (reader.Next(line)) {
    const size_t number = reader.LineNumber();
    // The mark stays in the line, so a first line of mark and "//" is not taken for a comment, and
    // an entry there has an ID that does not start with a digit.
    const bool marked = first && line.starts_with(kByteOrderMark);
    first = false;
    const std::optional<EntryParts> entry =
        line.starts_with("//") ? std::nullopt : SplitEntry(line);
    if (marked) {
      note(number, std::string("the file starts with a UTF-8 byte-order mark, which is read as "
                               "part of the first line") +
                       (entry ? " (its entry is read for score ID 0)" : "") +
                       "; save the file without one");
    }
    const size_t cr = line.find('\r');
    // A CR that is the line's last character is left to the check of the folder name below.
    const bool inner_cr = cr != std::string::npos && cr + 1 < line.size();
    if (inner_cr) {
      note(number, "a CR without LF inside the line is read as part of it, as in a file whose "
                   "lines end in CR alone" +
                       (entry ? ": the folder name is " + Quoted(entry->name) : std::string()) +
                       save_plain);
    }
    // Comments are skipped only after the notes on the mark and the inner CR. "// a", CR, "12:b"
    // is one line here and wholly a comment, so that note is the only sign that the entry is lost.
    if (line.starts_with("//")) continue;
    if (!entry) {
      note(number, line.find_first_of(":=") == std::string::npos
                       ? "no ':' or '=' in this line; it is no entry"
                       : "no folder name after the score ID; it is no entry");
      continue;
    }
    const std::string shown_name = Quoted(entry->name);
    // In a cut line the last character is merely where the piece ended, so neither a CR nor a
    // blank there says anything about how the name ends.
    if (!inner_cr && entry->name.back() == '\r' && !reader.Cut()) {
      note(number, "the folder name " + shown_name + " ends in a CR (a CR CR LF line end), which "
                   "is part of the folder's name" + save_plain);
    }
    const bool leading = IsBlank(entry->name.front());
    const bool trailing = IsBlank(entry->name.back()) && !reader.Cut();
    if (leading || trailing) {
      note(number, "the folder name " + shown_name + (leading ? " begins" : "") +
                       (leading && trailing ? " and" : "") + (trailing ? " ends" : "") +
                       " with a blank, which is part of the folder's name");
    }
    const uint32_t score_id = ParseCount(entry->id);
    // A marked line is left out because the note on the mark has already told that its entry is
    // read for score ID 0.
    if (!marked && !HoldsNumber(entry->id)) {
      std::string what = (entry->id.empty() ? std::string("no score ID")
                                            : Quoted(entry->id) + " is no score ID") +
                         " before '" + entry->separator +
                         "'; the entry is read for score ID 0";
      // Catches an entry written the wrong way round: for "My Zone:1234" the note suggests
      // "1234:My Zone".
      if (IsPlainNumber(entry->name)) {
        what += " (did you mean " + std::string(entry->name) + entry->separator +
                Shown(entry->id) + "?)";
      }
      note(number, what);
    }
    // emplace leaves an existing element as it is, so a third entry for an ID is still told the
    // line of the first, which is the one FindZoneDirectory returns.
    const auto [earlier, added] = first_lines.emplace(score_id, number);
    if (!added) {
      note(number, "score ID " + std::to_string(score_id) + " has an entry on line " +
                       std::to_string(earlier->second) + " already; this one is ignored");
    }
  }
}

// The last line is a live entry, not a comment: once the file exists unedited, a lookup of score
// ID 1234 finds "My Zone".
std::string ZoneMapTemplate() {
  return "// Tallyhawk ZoneDir Template\n"
         "// This file is automatically generated if it doesn't exist\n"
         "// Any lines beginning with // are treated as comments\n"
         "//\n"
         "// For use with subdirectories; associates a score ID with a directory\n"
         "// Format:  <scoreID>:<dirname>\n"
         "\n"
         "1234:My Zone\n";
}

std::string LookUpZoneDirectory(const std::string& map_file, const std::string& directory,
                                uint32_t score_id, ZoneNameUse use, RunReporter& reporter,
                                std::optional<std::string>* zone_name) {
  std::optional<ZoneEntry> entry;
  std::string text;
  FileError error;
  const ReadResult read = ReadWholeFile(map_file, text, &error);
  // A map that is there but cannot be read is never replaced by the template.
  if (read == ReadResult::kUnreadable) {
    reporter.Diagnose(map_file + ": cannot read the zone map: " + error.Text());
    reporter.FatalError("Unable to read zone info file, exiting");
  }
  if (read == ReadResult::kRead) {
    std::istringstream in(text);
    NoteZoneMapLines(in, [&](size_t line, const std::string& what) {
      reporter.Diagnose(map_file + ":" + std::to_string(line) + ": " + what);
    });
    // The first pass read to the end and left the stream's state bits set; seekg does nothing
    // while the fail bit is on, and the search would then find no entry.
    in.clear();
    in.seekg(0);
    entry = FindZoneDirectory(in, score_id);
  } else {
    // The entry stays empty here although the template has one, so this call gives even score ID
    // 1234 a folder named by its number.
    WriteWholeFileOrEndRun(map_file, ZoneMapTemplate(),
                           "Unable to create zone info template, exiting", reporter);
  }
  // Checked before the name is handed out or joined, and only where it becomes part of a path; for
  // kNotAPath a cut name or one with a NUL byte is returned as it is.
  if (entry && use == ZoneNameUse::kPath) EndRunIfNotWhole(map_file, *entry, score_id, reporter);
  if (zone_name != nullptr) {
    zone_name->reset();
    if (entry) *zone_name = entry->name;
  }
  // The path is put together in the reporter's message buffer and taken out at the end: "out/" and
  // score ID 7 without an entry give "out/7/" where the separator is '/'.
  reporter.Message() << directory;
  if (entry) {
    reporter.Message() << entry->name;
  } else {
    reporter.Message() << score_id;
  }
  reporter.Message() << std::string(1, kPathSeparator);
  return reporter.TakeMessage();
}

}  // namespace zs
