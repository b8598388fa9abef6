// The main dialog's controls in the order of its template, which is also the tab order: kind,
// text, place in dialog units, the range a number must lie in, and the name the headless driver
// knows it by. A setting's control is named after the setting, whose row of kSettings gives the
// field it exchanges with and its place in the data exchange; the period's controls, which are no
// settings, give both themselves. The widgets, the data exchange and the driver all read this one
// table.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/passes/dialog_state.h"

namespace zs::dialog {

enum ControlId : int {
  kNoId = 0,
  kUserDatabase = 1000,
  kSquadDatabase = 1001,
  kScoreDatabase = 1002,
  kPickUserDatabase = 1003,
  kPickSquadDatabase = 1004,
  kPickScoreDatabase = 1005,
  kUserTotalPoints = 1006,
  kScoreId = 1007,
  kTopX = 1008,
  kUserKillPoints = 1009,
  kUserFlagPoints = 1010,
  kUserRatio = 1011,
  kUserAvgKill = 1012,
  kUserRating = 1013,
  kSquadMembers = 1014,
  kSquadTotalPoints = 1015,
  kSquadAvgPoints = 1016,
  kSquadRatio = 1017,
  kSquadAvgKill = 1018,
  kExtract = 1019,
  kDone = 1020,
  kUserWins = 1021,
  kUserLosses = 1022,
  kSquadWins = 1025,
  kSquadLosses = 1026,
  kSquadRating = 1027,
  kMinKills = 1029,
  kUsageAllPlayers = 1030,
  kUsageAllSquads = 1031,
  kUsageAllKills = 1032,
  kUsageAllKillPoints = 1033,
  kUsageAllFlagPoints = 1034,
  kUsageAllPoints = 1035,
  kUsageAvgKill = 1036,
  kUsageActivePlayers = 1037,
  kUsageNewPlayers = 1038,
  kLast = 1039,
  kSince = 1040,
  kSinceMonth = 1041,
  kSinceYear = 1045,
  kSinceDay = 1047,
  kLastDays = 1049,
  kHtml = 1051,
  kText = 1050,
  kHtmlGroup = 1052,
  kMinMembers = 1053,
};

enum class ControlKind {
  kGroupBox,
  kLabel,          // right-aligned unless `left_aligned`
  kTextField,      // any text
  kNumberField,    // an unsigned whole number within [min, max]
  kButton,
  kDefaultButton,  // pressed by Enter too
  kCheckBox,
  kRadioButton,
  kDropDownList,   // the month list: its index is the value
};

// A rectangle in dialog units.
struct DialogRect {
  int x, y, width, height;
};

struct Control {
  ControlId id;
  ControlKind kind;
  std::string_view text;
  DialogRect rect;
  bool left_aligned = false;
  std::string_view driver_name;  // empty: the driver cannot set it
  const SettingInfo* setting = nullptr;  // the one it exchanges with, if any
  // The period's number fields: their field in the dialog's state.
  uint32_t (*load_number)(const DialogState&) = nullptr;
  void (*store_number)(DialogState&, uint32_t) = nullptr;
  uint32_t min = 0;
  uint32_t max = 0;
  int exchange = 0;  // its place in the data exchange, from 1; 0: not exchanged
};

std::span<const Control> Controls();
const Control& ControlOf(ControlId id);
// The control the driver knows by `name`, or null.
const Control* ControlNamed(std::string_view name);

// The controls in the order the data exchange reads them.
std::span<const ControlId> ExchangeOrder();

// The field an input control exchanges with: of a text field, a check box, a number field.
std::string& TextOf(const Control& control, DialogState& state);
bool& CheckOf(const Control& control, DialogState& state);
uint32_t NumberOf(const Control& control, const DialogState& state);
void SetNumber(const Control& control, DialogState& state, uint32_t value);

// The month list's items, "Jan" to "Dec".
std::span<const std::string_view> MonthNames();

// Caption, size and font of the main dialog, the about box and the progress window.
inline constexpr std::string_view kDialogCaption = "Subspace Rankmere v1.46";
inline constexpr DialogRect kDialogSize = {0, 0, 278, 327};
inline constexpr std::string_view kAboutCaption = "About Rankmere";
inline constexpr std::string_view kAboutText = "Rankmere Version 1.46";
inline constexpr DialogRect kAboutSize = {0, 0, 217, 55};
inline constexpr DialogRect kAboutIcon = {11, 17, 32, 32};
inline constexpr DialogRect kAboutTextRect = {40, 10, 119, 8};
inline constexpr DialogRect kAboutOk = {178, 7, 32, 14};
inline constexpr std::string_view kAboutMenuItem = "&About Rankmere...";
inline constexpr std::string_view kProgressCaption = "Rankmere: Working ...";
inline constexpr DialogRect kProgressSize = {0, 0, 186, 30};
inline constexpr DialogRect kProgressBar = {7, 8, 172, 15};

// What a number field holds: not a whole number, or one (held at the largest uint64_t when its
// digits run past it, which every range refuses).
struct WholeNumber {
  bool valid = false;
  uint64_t value = 0;
};
// ASCII digits with optional blanks around them, and nothing else.
WholeNumber ParseWholeNumber(std::string_view text);

}  // namespace zs::dialog
