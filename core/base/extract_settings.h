// Every option of one extraction, one field per settings key, grouped by the section that holds
// the key (the same key in two sections names two fields), and a table that tells the settings
// file, the dialog and the statistics about each key. A setting is declared once, as one line of
// the lists below: the fields with their defaults, the table's rows and the SettingId handles are
// all made from those lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace zs {

inline constexpr char kDefaultNameCharset[] = "windows-1252";

// Whether the settings file's template (which is fixed) writes the key.
enum class TemplateLine { kInTemplate, kNotInTemplate };

// The on/off settings that ExtractSettings asks about as one: "is any pilot list on?".
enum class SettingGroup { kNoGroup, kPilotList, kSquadList, kUsageFigure, kListForm };

// What a text value is read as besides text.
enum class TextCheck {
  kNoCheck,
  kPath,         // a file or folder the run opens or creates: it has to reach the system whole
  kCharset,      // the encoding every HTML page declares
  kNameCharset,  // the character set the databases' 8-bit names are read in
};

// One line per setting, each section in the order of the settings file's template:
//   X(section, key, type, default, template, group, check, exchange)
// `template` is a TemplateLine, `group` a SettingGroup, `check` a TextCheck; `exchange` is the
// place, from 1, at which the dialog's data exchange reads the setting's control, or 0 when the
// dialog has none.
#define ZS_GENERAL_SETTINGS(X)                                                     \
  X(General, DatUser, std::string, "user.dat", kInTemplate, kNoGroup, kPath, 10)   \
  X(General, DatSquad, std::string, "squad.dat", kInTemplate, kNoGroup, kPath, 8)  \
  X(General, DatScore, std::string, "score.dat", kInTemplate, kNoGroup, kPath, 6)  \
  /* 0: every score ID found */                                                    \
  X(General, ScoreID, uint32_t, 0, kInTemplate, kNoGroup, kNoCheck, 7)             \
  X(General, MinKills, uint32_t, 50, kInTemplate, kNoGroup, kNoCheck, 18)          \
  X(General, TopX, uint32_t, 100, kInTemplate, kNoGroup, kNoCheck, 11)

#define ZS_USER_SETTINGS(X)                                                 \
  X(User, DoTotalPoints, bool, true, kInTemplate, kPilotList, kNoCheck, 9)  \
  X(User, DoFlagPoints, bool, true, kInTemplate, kPilotList, kNoCheck, 2)   \
  X(User, DoKillPoints, bool, true, kInTemplate, kPilotList, kNoCheck, 3)   \
  X(User, DoAvgKill, bool, true, kInTemplate, kPilotList, kNoCheck, 1)      \
  X(User, DoWins, bool, true, kInTemplate, kPilotList, kNoCheck, 13)        \
  X(User, DoLosses, bool, true, kInTemplate, kPilotList, kNoCheck, 12)      \
  X(User, DoRatio, bool, true, kInTemplate, kPilotList, kNoCheck, 5)        \
  X(User, DoRating, bool, true, kInTemplate, kPilotList, kNoCheck, 4)

#define ZS_SQUAD_SETTINGS(X)                                                 \
  X(Squad, MinMembers, uint32_t, 5, kInTemplate, kNoGroup, kNoCheck, 19)     \
  X(Squad, DoTotalPoints, bool, true, kInTemplate, kSquadList, kNoCheck, 28) \
  X(Squad, DoAvgPoints, bool, true, kInTemplate, kSquadList, kNoCheck, 33)   \
  X(Squad, DoAvgKill, bool, true, kInTemplate, kSquadList, kNoCheck, 14)     \
  X(Squad, DoWins, bool, true, kInTemplate, kSquadList, kNoCheck, 31)        \
  X(Squad, DoLosses, bool, true, kInTemplate, kSquadList, kNoCheck, 17)      \
  X(Squad, DoRatio, bool, true, kInTemplate, kSquadList, kNoCheck, 22)       \
  X(Squad, DoRating, bool, true, kInTemplate, kSquadList, kNoCheck, 21)      \
  X(Squad, DoMembers, bool, true, kInTemplate, kSquadList, kNoCheck, 34)

#define ZS_USAGE_SETTINGS(X)                                                      \
  X(Usage, LastDays, int32_t, 30, kInTemplate, kNoGroup, kNoCheck, 36)            \
  X(Usage, DoActivePlayers, bool, true, kInTemplate, kUsageFigure, kNoCheck, 15)  \
  X(Usage, DoNewPlayers, bool, true, kInTemplate, kUsageFigure, kNoCheck, 20)     \
  X(Usage, DoAllPoints, bool, true, kInTemplate, kUsageFigure, kNoCheck, 30)      \
  X(Usage, DoAvgKill, bool, true, kInTemplate, kUsageFigure, kNoCheck, 23)        \
  X(Usage, DoAllFlagPoints, bool, true, kInTemplate, kUsageFigure, kNoCheck, 24)  \
  X(Usage, DoAllKillPoints, bool, true, kInTemplate, kUsageFigure, kNoCheck, 25)  \
  X(Usage, DoAllKills, bool, true, kInTemplate, kUsageFigure, kNoCheck, 26)       \
  X(Usage, DoAllPlayers, bool, true, kInTemplate, kUsageFigure, kNoCheck, 27)     \
  X(Usage, DoAllSquads, bool, true, kInTemplate, kUsageFigure, kNoCheck, 29)

// The publishing additions come after the template's keys, each off until set: a page linking
// every report of the run, the phone viewport line in every page, the JSON files, and pilots left
// out of the lists.
#define ZS_OUTPUT_SETTINGS(X)                                                                 \
  X(Output, Text, bool, false, kInTemplate, kListForm, kNoCheck, 38)                          \
  X(Output, HTML, bool, false, kInTemplate, kListForm, kNoCheck, 37)                          \
  X(Output, HTMLGroup, bool, true, kInTemplate, kListForm, kNoCheck, 39)                      \
  X(Output, Footer, bool, true, kInTemplate, kNoGroup, kNoCheck, 0)                           \
  X(Output, StyleSheet, std::string, "", kInTemplate, kNoGroup, kNoCheck, 0)                  \
  /* empty, or ending in the path separator once loaded */                                    \
  X(Output, Directory, std::string, "", kInTemplate, kNoGroup, kPath, 0)                      \
  X(Output, UseSubDir, bool, false, kInTemplate, kNoGroup, kNoCheck, 0)                       \
  /* when set, every HTML page declares it as its character encoding */                       \
  X(Output, Charset, std::string, "", kNotInTemplate, kNoGroup, kCharset, 0)                  \
  X(Output, Index, bool, false, kNotInTemplate, kNoGroup, kNoCheck, 0)                        \
  /* of the index page */                                                                     \
  X(Output, Title, std::string, "Zone statistics", kNotInTemplate, kNoGroup, kNoCheck, 0)     \
  X(Output, Viewport, bool, false, kNotInTemplate, kNoGroup, kNoCheck, 0)                     \
  /* how the 8-bit names are read where an output must be UTF-8 (index, JSON) */              \
  X(Output, NameCharset, std::string, kDefaultNameCharset, kNotInTemplate, kNoGroup,          \
    kNameCharset, 0)                                                                          \
  X(Output, JSON, bool, false, kNotInTemplate, kListForm, kNoCheck, 0)                        \
  /* a file of pilot names, one a line */                                                     \
  X(Output, Exclude, std::string, "", kNotInTemplate, kNoGroup, kPath, 0)

#define ZS_EXTRACT_SETTINGS(X) \
  ZS_GENERAL_SETTINGS(X)       \
  ZS_USER_SETTINGS(X)          \
  ZS_SQUAD_SETTINGS(X)         \
  ZS_USAGE_SETTINGS(X)         \
  ZS_OUTPUT_SETTINGS(X)

// A handle of each setting, named after its section and key: kUserDoWins.
#define ZS_SETTING_ID(section, key, ...) k##section##key,
enum class SettingId : uint8_t { ZS_EXTRACT_SETTINGS(ZS_SETTING_ID) };
#undef ZS_SETTING_ID

#define ZS_SETTING_FIELD(section, key, type, value, ...) type key = value;

struct ExtractSettings {
  struct GeneralSection {
    ZS_GENERAL_SETTINGS(ZS_SETTING_FIELD)
  };
  struct UserSection {
    ZS_USER_SETTINGS(ZS_SETTING_FIELD)
  };
  struct SquadSection {
    ZS_SQUAD_SETTINGS(ZS_SETTING_FIELD)
  };
  struct UsageSection {
    ZS_USAGE_SETTINGS(ZS_SETTING_FIELD)
  };
  struct OutputSection {
    ZS_OUTPUT_SETTINGS(ZS_SETTING_FIELD)
  };

  GeneralSection General;
  UserSection User;
  SquadSection Squad;
  UsageSection Usage;
  OutputSection Output;

  // Whether some on/off setting of the group is on.
  bool AnyOn(SettingGroup group) const;
  bool AnyPilotList() const { return AnyOn(SettingGroup::kPilotList); }
  bool AnySquadList() const { return AnyOn(SettingGroup::kSquadList); }
  // Whether a list is written in some form.
  bool AnyListForm() const { return AnyOn(SettingGroup::kListForm); }
  bool AnyUsageFigure() const { return AnyOn(SettingGroup::kUsageFigure); }
};

#undef ZS_SETTING_FIELD

// The field of a setting in a settings object, for writing and for reading.
template <typename T>
struct SettingField {
  T& (*get)(ExtractSettings&);
  const T& (*read)(const ExtractSettings&);
};

struct SettingInfo {
  std::string_view section;  // "User"
  std::string_view key;      // "DoWins"
  std::string_view name;     // "User.DoWins"
  // The alternative tells the type, and with it how the value is written and read.
  std::variant<SettingField<bool>, SettingField<uint32_t>, SettingField<int32_t>,
               SettingField<std::string>>
      field;
  bool in_template;
  SettingGroup group;
  TextCheck check;
  int exchange;
};

#define ZS_SETTING_INFO(section, key, type, value, line, group, check, exchange)           \
  SettingInfo{#section,                                                                    \
              #key,                                                                        \
              #section "." #key,                                                           \
              SettingField<type>{                                                          \
                  [](ExtractSettings& s) -> type& { return s.section.key; },               \
                  [](const ExtractSettings& s) -> const type& { return s.section.key; }},  \
              TemplateLine::line == TemplateLine::kInTemplate,                             \
              SettingGroup::group,                                                         \
              TextCheck::check,                                                            \
              exchange},

// Every setting, in the order of the template and of SettingId.
inline constexpr SettingInfo kSettings[] = {ZS_EXTRACT_SETTINGS(ZS_SETTING_INFO)};

#undef ZS_SETTING_INFO
#undef ZS_EXTRACT_SETTINGS
#undef ZS_OUTPUT_SETTINGS
#undef ZS_USAGE_SETTINGS
#undef ZS_SQUAD_SETTINGS
#undef ZS_USER_SETTINGS
#undef ZS_GENERAL_SETTINGS

constexpr const SettingInfo& SettingOf(SettingId id) { return kSettings[static_cast<int>(id)]; }

// The field of an on/off setting; anything else does not compile where it is constant. (Not
// std::get_if: GCC's null-pointer sanitizer makes its test of the address no constant.)
constexpr const SettingField<bool>& SwitchField(const SettingInfo& setting) {
  if (!std::holds_alternative<SettingField<bool>>(setting.field)) throw "not an on/off setting";
  return std::get<SettingField<bool>>(setting.field);
}

// An on/off setting named at compile time, by which a row of another table (a statistic, a usage
// figure) says which setting switches it on: `Switch enabled = SettingId::kUserDoWins;`. A
// setting that is not on/off does not compile.
class Switch {
 public:
  consteval Switch(SettingId id) : id_(id), read_(SwitchField(SettingOf(id)).read) {}
  bool On(const ExtractSettings& settings) const { return read_(settings); }
  SettingId id() const { return id_; }

 private:
  SettingId id_;
  const bool& (*read_)(const ExtractSettings&);
};

// Every member of a group is on/off, or AnyOn could not read it.
static_assert([] {
  for (const SettingInfo& setting : kSettings)
    if (setting.group != SettingGroup::kNoGroup) SwitchField(setting);
  return true;
}());

inline bool ExtractSettings::AnyOn(SettingGroup group) const {
  for (const SettingInfo& setting : kSettings) {
    if (setting.group == group && std::get<SettingField<bool>>(setting.field).read(*this))
      return true;
  }
  return false;
}

}  // namespace zs
