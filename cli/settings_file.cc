#include "cli/settings_file.h"

#include <fstream>
#include <string_view>

#include "cli/line_reader.h"
#include "core/base/text_file.h"

namespace zs {
namespace {

enum class Kind { kSwitch, kCount, kSignedNumber, kText };

// One key of the file. `field` finds the key's field in a settings record.
struct SettingKey {
  std::string_view section;
  std::string_view key;
  Kind kind;
  void* (*field)(ExtractSettings&);
};

#define FIELD(member) [](ExtractSettings& s) -> void* { return &s.member; }

// In the order of the template.
const SettingKey kKeys[] = {
    {"[General]", "DatUser", Kind::kText, FIELD(General.DatUser)},
    {"[General]", "DatSquad", Kind::kText, FIELD(General.DatSquad)},
    {"[General]", "DatScore", Kind::kText, FIELD(General.DatScore)},
    {"[General]", "ScoreID", Kind::kCount, FIELD(General.ScoreID)},
    {"[General]", "MinKills", Kind::kCount, FIELD(General.MinKills)},
    {"[General]", "TopX", Kind::kCount, FIELD(General.TopX)},
    {"[User]", "DoTotalPoints", Kind::kSwitch, FIELD(User.DoTotalPoints)},
    {"[User]", "DoFlagPoints", Kind::kSwitch, FIELD(User.DoFlagPoints)},
    {"[User]", "DoKillPoints", Kind::kSwitch, FIELD(User.DoKillPoints)},
    {"[User]", "DoAvgKill", Kind::kSwitch, FIELD(User.DoAvgKill)},
    {"[User]", "DoWins", Kind::kSwitch, FIELD(User.DoWins)},
    {"[User]", "DoLosses", Kind::kSwitch, FIELD(User.DoLosses)},
    {"[User]", "DoRatio", Kind::kSwitch, FIELD(User.DoRatio)},
    {"[User]", "DoRating", Kind::kSwitch, FIELD(User.DoRating)},
    {"[Squad]", "MinMembers", Kind::kCount, FIELD(Squad.MinMembers)},
    {"[Squad]", "DoTotalPoints", Kind::kSwitch, FIELD(Squad.DoTotalPoints)},
    {"[Squad]", "DoAvgPoints", Kind::kSwitch, FIELD(Squad.DoAvgPoints)},
    {"[Squad]", "DoAvgKill", Kind::kSwitch, FIELD(Squad.DoAvgKill)},
    {"[Squad]", "DoWins", Kind::kSwitch, FIELD(Squad.DoWins)},
    {"[Squad]", "DoLosses", Kind::kSwitch, FIELD(Squad.DoLosses)},
    {"[Squad]", "DoRatio", Kind::kSwitch, FIELD(Squad.DoRatio)},
    {"[Squad]", "DoRating", Kind::kSwitch, FIELD(Squad.DoRating)},
    {"[Squad]", "DoMembers", Kind::kSwitch, FIELD(Squad.DoMembers)},
    {"[Usage]", "LastDays", Kind::kSignedNumber, FIELD(Usage.LastDays)},
    {"[Usage]", "DoActivePlayers", Kind::kSwitch, FIELD(Usage.DoActivePlayers)},
    {"[Usage]", "DoNewPlayers", Kind::kSwitch, FIELD(Usage.DoNewPlayers)},
    {"[Usage]", "DoAllPoints", Kind::kSwitch, FIELD(Usage.DoAllPoints)},
    {"[Usage]", "DoAvgKill", Kind::kSwitch, FIELD(Usage.DoAvgKill)},
    {"[Usage]", "DoAllFlagPoints", Kind::kSwitch, FIELD(Usage.DoAllFlagPoints)},
    {"[Usage]", "DoAllKillPoints", Kind::kSwitch, FIELD(Usage.DoAllKillPoints)},
    {"[Usage]", "DoAllKills", Kind::kSwitch, FIELD(Usage.DoAllKills)},
    {"[Usage]", "DoAllPlayers", Kind::kSwitch, FIELD(Usage.DoAllPlayers)},
    {"[Usage]", "DoAllSquads", Kind::kSwitch, FIELD(Usage.DoAllSquads)},
    {"[Output]", "Text", Kind::kSwitch, FIELD(Output.Text)},
    {"[Output]", "HTML", Kind::kSwitch, FIELD(Output.HTML)},
    {"[Output]", "HTMLGroup", Kind::kSwitch, FIELD(Output.HTMLGroup)},
    {"[Output]", "Footer", Kind::kSwitch, FIELD(Output.Footer)},
    {"[Output]", "StyleSheet", Kind::kText, FIELD(Output.StyleSheet)},
    {"[Output]", "Directory", Kind::kText, FIELD(Output.Directory)},
    {"[Output]", "UseSubDir", Kind::kSwitch, FIELD(Output.UseSubDir)},
};

#undef FIELD

void Store(const SettingKey& key, std::string_view value, ExtractSettings& settings) {
  void* field = key.field(settings);
  switch (key.kind) {
    case Kind::kSwitch:
      *static_cast<bool*>(field) = value.empty() || value[0] != '0';
      break;
    case Kind::kCount:
      *static_cast<uint32_t*>(field) = ParseCount(value);
      break;
    case Kind::kSignedNumber:
      *static_cast<int32_t*>(field) = ParseSignedNumber(value);
      break;
    case Kind::kText:
      *static_cast<std::string*>(field) = std::string(value);
      break;
  }
}

std::string ValueText(const SettingKey& key, ExtractSettings& settings) {
  void* field = key.field(settings);
  switch (key.kind) {
    case Kind::kSwitch:
      return *static_cast<bool*>(field) ? "1" : "0";
    case Kind::kCount:
      return std::to_string(*static_cast<uint32_t*>(field));
    case Kind::kSignedNumber:
      return std::to_string(*static_cast<int32_t*>(field));
    case Kind::kText:
      return *static_cast<std::string*>(field);
  }
  return "";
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
  std::ifstream in;
  if (!IsDirectoryPath(path)) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    if (!template_allowed) reporter.FatalError("Unable to load configuration settings, exiting");
    reporter.Message() << "Settings not found, creating '" << path << "' ... ";
    reporter.EchoMessage();
    TextFile file;
    if (!file.Create(path)) reporter.FatalError("Unable to create INI template, exiting");
    file.Write(SettingsTemplate());
    if (!file.Close()) {
      reporter.Message() << "Unable to write file " << path;
      reporter.FatalError(reporter.TakeMessage());
    }
  } else {
    reporter.Message() << "Loading settings from '" << path << "' ... ";
    reporter.EchoMessage();
    ReadSettings(in, settings);
  }
  NormaliseDirectory(settings.Output.Directory);
  reporter.EchoText("Done\n");
  return settings;
}

}  // namespace zs
