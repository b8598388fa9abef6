#include "cli/settings_file.h"

#include <sstream>
#include <string_view>
#include <variant>

#include "cli/line_reader.h"
#include "cli/whole_file.h"
#include "core/base/platform.h"
#include "core/base/text_file.h"

namespace zs {
namespace {

// Typed accessors of the settings fields: the variant tells how a value is read and written, and
// a row whose field has another type does not compile.
using SwitchField = bool& (*)(ExtractSettings&);
using CountField = uint32_t& (*)(ExtractSettings&);
using SignedNumberField = int32_t& (*)(ExtractSettings&);
using TextField = std::string& (*)(ExtractSettings&);

struct SettingKey {
  std::string_view section;
  std::string_view key;
  std::variant<SwitchField, CountField, SignedNumberField, TextField> field;
  bool in_template = true;  // keys added later stay out of the template, which is fixed
};

#define FIELD(member) [](ExtractSettings& s) -> auto& { return s.member; }

// In the order of the template.
const SettingKey kKeys[] = {
    {"[General]", "DatUser", FIELD(General.DatUser)},
    {"[General]", "DatSquad", FIELD(General.DatSquad)},
    {"[General]", "DatScore", FIELD(General.DatScore)},
    {"[General]", "ScoreID", FIELD(General.ScoreID)},
    {"[General]", "MinKills", FIELD(General.MinKills)},
    {"[General]", "TopX", FIELD(General.TopX)},
    {"[User]", "DoTotalPoints", FIELD(User.DoTotalPoints)},
    {"[User]", "DoFlagPoints", FIELD(User.DoFlagPoints)},
    {"[User]", "DoKillPoints", FIELD(User.DoKillPoints)},
    {"[User]", "DoAvgKill", FIELD(User.DoAvgKill)},
    {"[User]", "DoWins", FIELD(User.DoWins)},
    {"[User]", "DoLosses", FIELD(User.DoLosses)},
    {"[User]", "DoRatio", FIELD(User.DoRatio)},
    {"[User]", "DoRating", FIELD(User.DoRating)},
    {"[Squad]", "MinMembers", FIELD(Squad.MinMembers)},
    {"[Squad]", "DoTotalPoints", FIELD(Squad.DoTotalPoints)},
    {"[Squad]", "DoAvgPoints", FIELD(Squad.DoAvgPoints)},
    {"[Squad]", "DoAvgKill", FIELD(Squad.DoAvgKill)},
    {"[Squad]", "DoWins", FIELD(Squad.DoWins)},
    {"[Squad]", "DoLosses", FIELD(Squad.DoLosses)},
    {"[Squad]", "DoRatio", FIELD(Squad.DoRatio)},
    {"[Squad]", "DoRating", FIELD(Squad.DoRating)},
    {"[Squad]", "DoMembers", FIELD(Squad.DoMembers)},
    {"[Usage]", "LastDays", FIELD(Usage.LastDays)},
    {"[Usage]", "DoActivePlayers", FIELD(Usage.DoActivePlayers)},
    {"[Usage]", "DoNewPlayers", FIELD(Usage.DoNewPlayers)},
    {"[Usage]", "DoAllPoints", FIELD(Usage.DoAllPoints)},
    {"[Usage]", "DoAvgKill", FIELD(Usage.DoAvgKill)},
    {"[Usage]", "DoAllFlagPoints", FIELD(Usage.DoAllFlagPoints)},
    {"[Usage]", "DoAllKillPoints", FIELD(Usage.DoAllKillPoints)},
    {"[Usage]", "DoAllKills", FIELD(Usage.DoAllKills)},
    {"[Usage]", "DoAllPlayers", FIELD(Usage.DoAllPlayers)},
    {"[Usage]", "DoAllSquads", FIELD(Usage.DoAllSquads)},
    {"[Output]", "Text", FIELD(Output.Text)},
    {"[Output]", "HTML", FIELD(Output.HTML)},
    {"[Output]", "HTMLGroup", FIELD(Output.HTMLGroup)},
    {"[Output]", "Footer", FIELD(Output.Footer)},
    {"[Output]", "StyleSheet", FIELD(Output.StyleSheet)},
    {"[Output]", "Directory", FIELD(Output.Directory)},
    {"[Output]", "UseSubDir", FIELD(Output.UseSubDir)},
    {"[Output]", "Charset", FIELD(Output.Charset), false},
};

#undef FIELD

void Assign(bool& field, std::string_view value) { field = value.empty() || value[0] != '0'; }
void Assign(uint32_t& field, std::string_view value) { field = ParseCount(value); }
void Assign(int32_t& field, std::string_view value) { field = ParseSignedNumber(value); }
void Assign(std::string& field, std::string_view value) { field = value; }

std::string ValueText(bool value) { return value ? "1" : "0"; }
std::string ValueText(uint32_t value) { return std::to_string(value); }
std::string ValueText(int32_t value) { return std::to_string(value); }
std::string ValueText(const std::string& value) { return value; }

void Store(const SettingKey& key, std::string_view value, ExtractSettings& settings) {
  std::visit([&](auto field) { Assign(field(settings), value); }, key.field);
}

std::string ValueText(const SettingKey& key, ExtractSettings& settings) {
  return std::visit([&](auto field) { return ValueText(field(settings)); }, key.field);
}

}  // namespace

void ReadSettings(std::istream& in, ExtractSettings& settings) {
  LineReader reader(in);
  std::string line;
  std::string section;  // none before the first section line
  while (reader.Next(line)) {
    if (line.starts_with("//")) continue;
    if (line[0] == '[') {
      section = line;
      continue;
    }
    // A line without "=" gives no value: the key keeps what it had.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view key = std::string_view(line).substr(0, equals);
    const std::string_view value = std::string_view(line).substr(equals + 1);
    for (const SettingKey& k : kKeys) {
      if (k.section == section && k.key == key) Store(k, value, settings);
    }
  }
}

std::string SettingsTemplate() {
  ExtractSettings defaults;
  std::string text =
      "// Tallyhawk INI Template\n"
      "// This file is automatically generated if it doesn't exist\n"
      "// Any lines beginning with // are treated as comments\n";
  std::string_view section;
  for (const SettingKey& k : kKeys) {
    if (!k.in_template) continue;
    if (k.section != section) {
      text += "\n";
      text += k.section;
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
  if (!directory.empty() && directory.back() != '/') directory += '/';
}

ExtractSettings LoadSettings(const std::string& path, bool template_allowed,
                             RunReporter& reporter) {
  ExtractSettings settings;
  std::string text;
  int error = 0;
  const ReadResult read = ReadWholeFile(path, text, &error);
  if (read != ReadResult::kRead && (read == ReadResult::kUnreadable || !template_allowed))
    reporter.Diagnose(path + ": cannot read the settings file: " + ErrorText(error));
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
    ReadSettings(in, settings);
  }
  NormaliseDirectory(settings.Output.Directory);
  reporter.EchoText("Done\n");
  return settings;
}

}  // namespace zs
