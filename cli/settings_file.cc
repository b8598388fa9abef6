/*
 * Turns the text of an INI file into ExtractSettings, and writes a template of the defaults when
 * the file is missing and that is allowed. The kSettings table drives both directions: an entry
 * gives a section, a key, a typed field and the check for its text. ReadSettings stores a value
 * first and judges it afterwards, so that a note can say what was made of it. An odd value only
 * gives a note, but a path that is cut or holds a NUL byte is returned as a fault, and
 * LoadSettings ends the run over it.
 */
#include "cli/settings_file.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>
#include <variant>

#include "cli/line_reader.h"
#include "cli/near_miss.h"
#include "cli/whole_file.h"
#include "core/base/charset.h"
#include "core/base/platform.h"
#include "core/base/shown_text.h"
#include "core/base/text_file.h"

namespace zs {
namespace {

std::string CharsetNote(std::string_view assignment, std::string_view value) {
  // An empty label passes without a note. An unknown one is noted but kept, unlike an unknown
  // NameCharset, which LoadSettings replaces.
  if (value.empty() || IsKnownCharsetLabel(value)) return "";
  return std::string(assignment) +
         " is not an encoding browsers know; the pages declare it as it stands (known: " +
         KnownCharsetLabels() + ")";
}

std::string NameCharsetNote(std::string_view assignment, std::string_view value) {
  if (NameCharset(value).ok()) return "";
  return std::string(assignment) + " is not a character set names can be read in; read as " +
         kDefaultNameCharset + " (known: " + NameCharset::KnownLabels() + ")";
}

// The line that opens the setting's section in the file.
std::string SectionLine(const SettingInfo& setting) {
  std::string line = "[";
  line.append(setting.section).append("]");
  return line;
}

// Only the first character counts: "yes", "no" and an empty value all turn the setting on, while
// "0" and "01" turn it off.
void Assign(bool& field, std::string_view value) { field = value.empty() || value[0] != '0'; }
void Assign(uint32_t& field, std::string_view value) { field = ParseCount(value); }
void Assign(int32_t& field, std::string_view value) { field = ParseSignedNumber(value); }
void Assign(std::string& field, std::string_view value) { field = value; }

std::string ValueText(bool value) { return value ? "1" : "0"; }
std::string ValueText(uint32_t value) { return std::to_string(value); }
std::string ValueText(int32_t value) { return std::to_string(value); }
std::string ValueText(const std::string& value) { return value; }

// The type of the field held in the variant picks the Assign overload, so a setting of a new type
// needs its own Assign and ValueText.
void Store(const SettingInfo& setting, std::string_view value, ExtractSettings& settings) {
  std::visit([&](auto field) { Assign(field.get(settings), value); }, setting.field);
}

std::string ValueText(const SettingInfo& setting, const ExtractSettings& settings) {
  return std::visit([&](auto field) { return ValueText(field.read(settings)); }, setting.field);
}

}  // namespace

namespace {

// Ten digits are room enough for 4294967295 and 2147483648. A number of ten digits can still be
// out of range; the callers find that by printing the number read and comparing it with the text.
bool IsPlainDecimal(std::string_view text, bool sign_allowed) {
  if (sign_allowed && text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && text.size() <= 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A shell would have put the home folder or a variable's value in; the run opens the path as
// written.
std::string PathNote(std::string_view assignment, std::string_view value) {
  if (value.starts_with('~')) {
    return std::string(assignment) +
           " is taken as it stands: '~' is a folder name here, not the home folder; write the "
           "whole path";
  }
  // Looks at each '$' until one opens a variable's name. In "$HOME/out" end runs from 1 to 5 and
  // the note shows "$HOME"; in "${HOME}/out" it lands just past the brace, at 7.
  for (size_t dollar = value.find('$'); dollar != std::string_view::npos;
       dollar = value.find('$', dollar + 1)) {
    size_t end = dollar + 1;
    if (end < value.size() && value[end] == '{') {
      end = value.find('}', end);
      // A brace that is never closed takes in the rest of the value.
      end = end == std::string_view::npos ? value.size() : end + 1;
    } else {
      while (end < value.size() &&
             (std::isalnum(static_cast<unsigned char>(value[end])) || value[end] == '_'))
        ++end;
    }
    // A '$' with no name after it, as in "a$/b", is an ordinary character of the path.
    if (end == dollar + 1) continue;
    return std::string(assignment) + " is taken as it stands: " +
           Shown(value.substr(dollar, end - dollar)) +
           " is not replaced by its value; write the whole path";
  }
  return "";
}

// Notepad's "Unicode": without a byte-order mark, text of ASCII characters still shows a NUL
// beside each of them.
bool LooksLikeUtf16(std::string_view text) {
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return true;
  // At most 64 bytes, rounded down to whole pairs: a text of 7 bytes has 6 checked. Fewer than two
  // pairs are too little to judge by.
  const size_t checked = std::min<size_t>(text.size(), 64) & ~size_t{1};
  if (checked < 4) return false;
  bool little_endian = true;
  bool big_endian = true;
  // ASCII characters in little-endian order have NUL as the second byte of each pair, in
  // big-endian order as the first. One pair of another shape rules an order out: 'G' followed by
  // NUL keeps little_endian and clears big_endian.
  for (size_t i = 0; i < checked; i += 2) {
    if (text[i] == '\0' || text[i + 1] != '\0') little_endian = false;
    if (text[i] != '\0' || text[i + 1] == '\0') big_endian = false;
  }
  return little_endian || big_endian;
}

// What is wrong with `value` for the key, or nothing.
std::string ValueNote(const SettingInfo& setting, std::string_view value,
                      const ExtractSettings& settings) {
  // The value has been stored by now, so read() below gives what the run will use.
  const std::string assignment = std::string(setting.key) + "=" + Shown(value);
  if (const auto* on = std::get_if<SettingField<bool>>(&setting.field)) {
    if (value == "0" || value == "1") return "";
    return assignment + " is not 0 or 1; read as " + (on->read(settings) ? "on" : "off");
  }
  if (const auto* count = std::get_if<SettingField<uint32_t>>(&setting.field)) {
    const uint32_t read = count->read(settings);
    // The number must print back exactly as it was written. "007" is noted, as no number prints
    // that way, and so is 4294967296, which has ten digits but does not fit the field.
    if (IsPlainDecimal(value, false) && std::to_string(read) == value) return "";
    return assignment + " is not a whole number from 0 to 4294967295; read as " +
           std::to_string(read);
  }
  if (const auto* number = std::get_if<SettingField<int32_t>>(&setting.field)) {
    const int32_t read = number->read(settings);
    // "-0" is noted as well, since zero prints without a sign.
    if (IsPlainDecimal(value, true) && std::to_string(read) == value) return "";
    return assignment + " is not a whole number from -2147483648 to 2147483647; read as " +
           std::to_string(read);
  }
  switch (setting.check) {
    case TextCheck::kPath:
      return PathNote(assignment, value);
    case TextCheck::kCharset:
      return CharsetNote(assignment, value);
    case TextCheck::kNameCharset:
      return NameCharsetNote(assignment, value);
    case TextCheck::kNoCheck:
      break;
  }
  return "";
}

std::string FaultNote(const PathValueFault& fault) {
  if (fault.cut) {
    return "the line of " + fault.key + " goes on past 127 characters; its path would be cut " +
           "to its first " + std::to_string(fault.length) + " characters";
  }
  return "the value of " + fault.key + " holds a NUL byte, where its path would end";
}

}  // namespace

std::vector<PathValueFault> ReadSettings(std::istream& in, ExtractSettings& settings,
                                         const LineNote& note) {
  // Held whole, because the UTF-16 test needs the start of the text before any line is taken from
  // it.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Read byte by byte, such a file gives a note for nearly every line, none of them the cause.
  const bool utf16 = LooksLikeUtf16(text);
  if (utf16 && note) {
    note(1,
         "the file looks like UTF-16 text, in which no line reads as a setting; save it as 8-bit "
         "text (ANSI, or UTF-8 without a byte-order mark)");
  }
  // For a UTF-16 file the single note above stands in for all the notes on lines.
  auto tell = [&](size_t line, const std::string& what) {
    if (note && !utf16) note(line, what);
  };
  std::vector<std::string> section_lines;
  for (const SettingInfo& k : kSettings) {
    if (std::find(section_lines.begin(), section_lines.end(), SectionLine(k)) ==
        section_lines.end())
      section_lines.push_back(SectionLine(k));
  }
  // These views point into section_lines, which must not change from here on.
  const std::vector<std::string_view> sections(section_lines.begin(), section_lines.end());
  // By key: only the value a key ends with is used, so a later good line mends a bad one.
  std::map<std::string_view, PathValueFault> faults;
  std::istringstream lines(text);
  LineReader reader(lines);
  std::string line;
  std::string section;  // none before the first section line
  bool known_section = false;
  bool first = true;
  bool cr_told = false;
  while (reader.Next(line)) {
    // The mark stays in the line, so a "[" or "//" behind it is no longer at the start and the
    // line is taken for neither a section nor a comment.
    if (first && line.starts_with("\xEF\xBB\xBF")) {
      tell(reader.LineNumber(),
           "the file starts with a UTF-8 byte-order mark, which is read as part of the first "
           "line; save the file without one");
    }
    first = false;
    // Once: such line ends are the file's, not the line's.
    if (const std::string stray = StrayCrNote(line); !cr_told && !stray.empty()) {
      tell(reader.LineNumber(), stray);
      cr_told = true;
    }
    if (line.starts_with("//")) continue;
    if (line[0] == '[') {
      // An unknown section replaces the one before it too; otherwise its keys would be stored
      // under the earlier section. The whole line has to match, brackets included.
      section = line;
      known_section = std::find(sections.begin(), sections.end(), section) != sections.end();
      if (!known_section) {
        std::string what = "unknown section " + Shown(section) + "; its keys are ignored";
        if (const std::optional<size_t> meant = NearestName(section, sections))
          what += " (did you mean " + std::string(sections[*meant]) + "?)";
        tell(reader.LineNumber(), what);
      }
      continue;
    }
    // A line without "=" gives no value: the key keeps what it had.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      tell(reader.LineNumber(), "no '=' in this line; it is ignored");
      continue;
    }
    // Split at the first '=', so a value may hold more of them: "a=b=c" gives the key "a" and the
    // value "b=c".
    const std::string_view key = std::string_view(line).substr(0, equals);
    const std::string_view value = std::string_view(line).substr(equals + 1);
    bool stored = false;
    for (const SettingInfo& k : kSettings) {
      if (SectionLine(k) == section && k.key == key) {
        // Must come before ValueNote, which reads the field back to say how the value was taken.
        Store(k, value, settings);
        stored = true;
        if (k.check == TextCheck::kPath) {
          const bool nul = value.find('\0') != std::string_view::npos;
          if (nul || reader.Cut()) {
            // A NUL byte takes precedence over a cut: when the line has both, the fault's cut is
            // false. The length is that of the value as the reader kept it, without the key and
            // the '='.
            faults[k.key] =
                PathValueFault{std::string(k.key), reader.LineNumber(), !nul, value.size()};
          } else {
            faults.erase(k.key);
          }
        }
        const std::string wrong = ValueNote(k, value, settings);
        if (!wrong.empty()) tell(reader.LineNumber(), wrong);
      }
    }
    // The keys of an unknown section are passed over without a word, as the note on its section
    // line already covers them.
    if (stored || (!section.empty() && !known_section)) continue;
    std::string what = section.empty()
                           ? "key '" + Shown(key) + "' before any section is ignored"
                           : "unknown key '" + Shown(key) + "' in " + Shown(section) +
                                 " is ignored";
    // Only keys of the current section are offered as the meant one; a key that belongs to another
    // section gets no hint of that.
    std::vector<std::string_view> keys;
    for (const SettingInfo& k : kSettings) {
      if (SectionLine(k) == section) keys.push_back(k.key);
    }
    if (const std::optional<size_t> meant = NearestName(key, keys))
      what += " (did you mean " + std::string(keys[*meant]) + "?)";
    tell(reader.LineNumber(), what);
  }
  // The map is ordered by key. Sorted by line, the first fault is the one LoadSettings names in
  // its fatal message.
  std::vector<PathValueFault> by_line;
  for (const auto& [key, fault] : faults) by_line.push_back(fault);
  std::sort(by_line.begin(), by_line.end(),
            [](const PathValueFault& a, const PathValueFault& b) { return a.line < b.line; });
  return by_line;
}

std::string SettingsTemplate() {
  // LoadSettings starts from the same defaults, so a run that has just written the template goes
  // on with these values and need not read the file back.
  ExtractSettings defaults;
  std::string text =
      "// Tallyhawk INI Template\n"
      "// This file is automatically generated if it doesn't exist\n"
      "// Any lines beginning with // are treated as comments\n";
  std::string_view section;
  for (const SettingInfo& k : kSettings) {
    if (!k.in_template) continue;
    // A section line is written whenever the section differs from the last one written, so the
    // template entries of a section must stand together in kSettings, or its line appears twice.
    if (k.section != section) {
      text += "\n";
      text += SectionLine(k);
      text += "\n";
      section = k.section;
    }
    text += k.key;
    text += "=";
    text += ValueText(k, defaults);
    text += "\n";
  }
  return text;
}

void NormaliseDirectory(std::string& directory) {
  // An empty name stays empty, as a lone separator would name the root folder. A name that already
  // ends in the separator is left alone, so a second call changes nothing.
  if (!directory.empty() && directory.back() != kPathSeparator) directory += kPathSeparator;
}

ExtractSettings LoadSettings(const std::string& path, bool template_allowed,
                             RunReporter& reporter) {
  ExtractSettings settings;
  std::string text;
  FileError error;
  const ReadResult read = ReadWholeFile(path, text, &error);
  // A missing file is reported here only when no template may take its place; an unreadable one is
  // reported either way.
  if (read != ReadResult::kRead && (read == ReadResult::kUnreadable || !template_allowed))
    reporter.Diagnose(path + ": cannot read the settings file: " + error.Text());
  // A settings file that is there but cannot be read is never replaced by the template.
  if (read == ReadResult::kUnreadable) reporter.FatalError("Unable to load configuration settings");
  if (read == ReadResult::kNoFile) {
    if (!template_allowed) reporter.FatalError("Unable to load configuration settings, exiting");
    reporter.Message() << "Settings not found, creating '" << path << "' ... ";
    reporter.EchoMessage();
    WriteWholeFileOrEndRun(path, SettingsTemplate(), "Unable to create INI template, exiting",
                           reporter);
  } else {
    reporter.Message() << "Loading settings from '" << path << "' ... ";
    reporter.EchoMessage();
    std::istringstream in(text);
    const std::vector<PathValueFault> faults =
        ReadSettings(in, settings, [&](size_t line, const std::string& what) {
          // Notes take the form path:line: text, so the operator can go straight to the line.
          reporter.Diagnose(path + ":" + std::to_string(line) + ": " + what);
        });
    // A path the system would cut sends the reports, or reads the databases, somewhere the
    // operator did not name.
    for (const PathValueFault& fault : faults)
      reporter.Diagnose(path + ":" + std::to_string(fault.line) + ": " + FaultNote(fault));
    // Every fault has been reported by now; the fatal message names only the earliest one in the
    // file.
    if (!faults.empty()) {
      reporter.Message() << "Path of setting " << faults.front().key
                         << (faults.front().cut ? " is too long" : " holds a NUL byte")
                         << ", exiting";
      reporter.FatalError(reporter.TakeMessage());
    }
  }
  // Both branches come through here, so the defaults behind a new template are brought into the
  // same form as values read from a file.
  NormaliseDirectory(settings.Output.Directory);
  // Noted where it was read: from here on the outputs that need it can count on a known set.
  if (!NameCharset(settings.Output.NameCharset).ok())
    settings.Output.NameCharset = kDefaultNameCharset;
  reporter.EchoText("Done\n");
  return settings;
}

}  // namespace zs
