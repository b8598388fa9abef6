/*
 * Builds the dialog's control table at compile time and gives access to it by id, by driver name
 * and by place in the data exchange. Small constexpr builders make the rows; those for settings
 * look up their row of kSettings, so a wrong name or type stops the build. Two more compile-time
 * checks tie the table to the settings and turn the places into an ordered list of ids. At run
 * time the accessors follow a row to its field in a DialogState, and ParseWholeNumber reads what
 * was typed into a number field. The table itself is constant and holds no user input.
 */
#include "dialog/controls.h"

#include <algorithm>
#include <array>
#include <limits>
#include <variant>

namespace zs::dialog {
namespace {

// What is not passed in stays at zero: a null setting, no load or store function, and exchange 0,
// which keeps the control out of the data exchange. The other builders start from this and add
// what their kind needs.
constexpr Control Make(ControlId id, ControlKind kind, std::string_view text, DialogRect rect,
                       std::string_view name = {}) {
  Control c{};
  c.id = id;
  c.kind = kind;
  c.text = text;
  c.rect = rect;
  c.driver_name = name;
  return c;
}

// Group boxes and labels share kNoId, so they cannot be told apart by id and are reached only by
// walking the table.
constexpr Control Group(std::string_view text, DialogRect rect) {
  return Make(kNoId, ControlKind::kGroupBox, text, rect);
}

constexpr Control Label(std::string_view text, DialogRect rect, bool left_aligned = false) {
  Control c = Make(kNoId, ControlKind::kLabel, text, rect);
  c.left_aligned = left_aligned;
  return c;
}

// Buttons get neither a driver name nor a place in the exchange. That holds for the two radio
// buttons as well, so whoever needs their state must read it from the control.
constexpr Control Button(ControlId id, std::string_view text, DialogRect rect,
                         ControlKind kind = ControlKind::kButton) {
  return Make(id, kind, text, rect);
}

// The name the driver knows a setting by: a list's or a usage figure's switch with its section
// (the same key switches a pilot list and a squad list), any other setting by its key.
constexpr std::string_view DriverName(const SettingInfo& setting) {
  // The section matters where one key serves two lists: "User.DoWins" and "Squad.DoWins" are
  // different switches, and the bare key would match whichever row came first.
  switch (setting.group) {
    case SettingGroup::kPilotList:
    case SettingGroup::kSquadList:
    case SettingGroup::kUsageFigure:
      return setting.name;
    case SettingGroup::kNoGroup:
    case SettingGroup::kListForm:
      break;
  }
  return setting.key;
}

// The control of the setting the dialog exchanges under `name`; any other name, or a setting of
// another type than the control shows, does not compile.
template <typename... Types>
constexpr Control SettingControl(ControlId id, ControlKind kind, std::string_view text,
                                 DialogRect rect, std::string_view name) {
  for (const SettingInfo& setting : kSettings) {
    // Settings with place 0 are not shown in the dialog, so asking for one by name ends at the
    // throw below, just like a misspelt name.
    if (setting.exchange == 0 || DriverName(setting) != name) continue;
    // The setting's field must hold one of the listed types. This is what lets TextOf, CheckOf and
    // NumberOf pick the variant's alternative later without a check of their own.
    if (!(std::holds_alternative<SettingField<Types>>(setting.field) || ...))
      throw "the control shows a value of another type than its setting's";
    Control c = Make(id, kind, text, rect, name);
    // The row keeps a pointer into kSettings, not a copy, and takes its place in the exchange from
    // there, so a place is changed in kSettings and not here.
    c.setting = &setting;
    c.exchange = setting.exchange;
    return c;
  }
  throw "the dialog exchanges no setting of that name";
}

constexpr Control TextField(ControlId id, DialogRect rect, std::string_view name) {
  return SettingControl<std::string>(id, ControlKind::kTextField, "", rect, name);
}

constexpr Control NumberField(ControlId id, DialogRect rect, std::string_view name, uint32_t min,
                              uint32_t max) {
  // Two types are allowed because some settings are counts and others signed numbers; NumberOf and
  // SetNumber tell them apart at run time. The range is inclusive at both ends.
  Control c = SettingControl<uint32_t, int32_t>(id, ControlKind::kNumberField, "", rect, name);
  c.min = min;
  c.max = max;
  return c;
}

constexpr Control CheckBox(ControlId id, std::string_view text, DialogRect rect,
                           std::string_view name) {
  return SettingControl<bool>(id, ControlKind::kCheckBox, text, rect, name);
}

// The period's controls are no settings: they bring their field and their place in the exchange.
constexpr Control PeriodNumberField(ControlId id, DialogRect rect, std::string_view name,
                                    uint32_t (*load)(const DialogState&),
                                    void (*store)(DialogState&, uint32_t), uint32_t min,
                                    uint32_t max, int exchange) {
  // The setting stays null, and that is how NumberOf and SetNumber know to call the two functions
  // given here. Both must be present, as they are called without a test.
  Control c = Make(id, ControlKind::kNumberField, "", rect, name);
  c.load_number = load;
  c.store_number = store;
  c.min = min;
  c.max = max;
  c.exchange = exchange;
  return c;
}

constexpr Control MonthList(ControlId id, DialogRect rect, std::string_view name, int exchange) {
  // No load or store function is set: the dialog moves the list's index to and from the period's
  // month directly, by the control's kind.
  Control c = Make(id, ControlKind::kDropDownList, "", rect, name);
  c.exchange = exchange;
  return c;
}

// The accepted ranges keep every stored value within the field's own type.
constexpr std::array kControls = {
    Group("Sources", {7, 7, 264, 77}),
    Label("User Database: ", {17, 20, 52, 14}),
    TextField(kUserDatabase, {71, 20, 136, 14}, "DatUser"),
    Button(kPickUserDatabase, "Select file ...", {211, 20, 50, 14}),
    Label("Squad Database: ", {11, 41, 58, 14}),
    TextField(kSquadDatabase, {71, 41, 136, 14}, "DatSquad"),
    Button(kPickSquadDatabase, "Select file ...", {211, 41, 50, 14}),
    Label("Score database: ", {14, 62, 55, 14}),
    TextField(kScoreDatabase, {71, 62, 136, 14}, "DatScore"),
    Button(kPickScoreDatabase, "Select file ...", {211, 62, 50, 14}),
    Group("Options", {7, 87, 264, 28}),
    Label("ScoreID: ", {14, 96, 31, 14}),
    NumberField(kScoreId, {48, 96, 24, 14}, "ScoreID", 1, 32767),
    Label("List Top:", {80, 96, 28, 14}),
    NumberField(kTopX, {114, 96, 18, 14}, "TopX", 1, 1000),
    Label("Min Kills: ", {141, 96, 30, 14}, true),
    NumberField(kMinKills, {173, 96, 18, 14}, "MinKills", 1, 32767),
    Label("Min Sq Mbrs: ", {197, 96, 44, 14}, true),
    NumberField(kMinMembers, {241, 96, 18, 14}, "MinMembers", 1, 32767),
    Group("Pilot Filters", {7, 118, 264, 36}),
    CheckBox(kUserTotalPoints, "Total Points", {22, 128, 53, 10}, "User.DoTotalPoints"),
    CheckBox(kUserKillPoints, "Kill Points", {86, 128, 46, 10}, "User.DoKillPoints"),
    CheckBox(kUserFlagPoints, "Flag Points", {143, 128, 51, 10}, "User.DoFlagPoints"),
    CheckBox(kUserAvgKill, "Average Kill", {205, 128, 53, 10}, "User.DoAvgKill"),
    CheckBox(kUserWins, "Most Wins", {22, 139, 49, 10}, "User.DoWins"),
    CheckBox(kUserLosses, "Most Losses", {86, 139, 55, 10}, "User.DoLosses"),
    CheckBox(kUserRatio, "W:L Ratio", {143, 139, 48, 10}, "User.DoRatio"),
    CheckBox(kUserRating, "Best Rating", {205, 139, 53, 10}, "User.DoRating"),
    Group("Squad Filters", {7, 158, 264, 37}),
    CheckBox(kSquadMembers, "Members", {22, 169, 45, 10}, "Squad.DoMembers"),
    CheckBox(kSquadTotalPoints, "Total Points", {86, 169, 53, 10}, "Squad.DoTotalPoints"),
    CheckBox(kSquadAvgPoints, "Avg Points", {143, 169, 50, 10}, "Squad.DoAvgPoints"),
    CheckBox(kSquadAvgKill, "Average Kill", {205, 169, 53, 10}, "Squad.DoAvgKill"),
    CheckBox(kSquadWins, "Most Wins", {22, 181, 49, 10}, "Squad.DoWins"),
    CheckBox(kSquadLosses, "Most Losses", {86, 181, 55, 10}, "Squad.DoLosses"),
    CheckBox(kSquadRatio, "W:L Ratio", {143, 181, 48, 10}, "Squad.DoRatio"),
    CheckBox(kSquadRating, "Best Rating", {205, 181, 53, 10}, "Squad.DoRating"),
    Group("Usage Statistics", {7, 199, 264, 69}),
    Button(kLast, "Last", {17, 212, 31, 12}, ControlKind::kRadioButton),
    NumberField(kLastDays, {49, 212, 31, 14}, "LastDays", 1, 32767),
    Label("days", {85, 212, 16, 12}, true),
    Button(kSince, "Since", {112, 212, 34, 12}, ControlKind::kRadioButton),
    MonthList(kSinceMonth, {146, 212, 34, 56}, "SinceMonth", 35),
    PeriodNumberField(
        kSinceDay, {183, 212, 28, 14}, "SinceDay",
        [](const DialogState& s) { return static_cast<uint32_t>(s.period.SinceDay); },
        [](DialogState& s, uint32_t v) { s.period.SinceDay = static_cast<int>(v); }, 1, 31, 16),
    PeriodNumberField(
        kSinceYear, {217, 212, 39, 14}, "SinceYear",
        [](const DialogState& s) { return static_cast<uint32_t>(s.period.SinceYear); },
        [](DialogState& s, uint32_t v) { s.period.SinceYear = static_cast<int>(v); }, 1970,
        2038, 32),
    CheckBox(kUsageAllPlayers, "Total Players", {19, 231, 57, 10}, "Usage.DoAllPlayers"),
    CheckBox(kUsageActivePlayers, "Active Players", {19, 242, 61, 10}, "Usage.DoActivePlayers"),
    CheckBox(kUsageNewPlayers, "New Players", {19, 253, 55, 10}, "Usage.DoNewPlayers"),
    CheckBox(kUsageAllSquads, "Total Squads", {111, 231, 58, 10}, "Usage.DoAllSquads"),
    CheckBox(kUsageAllKills, "Total Kills", {111, 242, 46, 10}, "Usage.DoAllKills"),
    CheckBox(kUsageAvgKill, "Avg Kill", {111, 253, 39, 10}, "Usage.DoAvgKill"),
    CheckBox(kUsageAllKillPoints, "Points", {204, 231, 35, 10}, "Usage.DoAllKillPoints"),
    CheckBox(kUsageAllFlagPoints, "Flag Points", {204, 242, 51, 10}, "Usage.DoAllFlagPoints"),
    CheckBox(kUsageAllPoints, "Total Points", {204, 253, 53, 10}, "Usage.DoAllPoints"),
    Group("Output Format", {7, 273, 264, 26}),
    CheckBox(kText, "Plaintext", {23, 284, 43, 10}, "Text"),
    CheckBox(kHtml, "HTML (separate)", {87, 284, 69, 10}, "HTML"),
    CheckBox(kHtmlGroup, "HTML (grouped)", {177, 284, 68, 10}, "HTMLGroup"),
    Button(kExtract, "Extract ...", {69, 306, 50, 14}, ControlKind::kDefaultButton),
    Button(kDone, "Done", {157, 306, 50, 14}),
};

// Every setting with a place in the exchange has one control. (Told by its driver name and
// place, not by the setting's address: GCC's null-pointer sanitizer makes a comparison of
// addresses no constant.)
static_assert([] {
  for (const SettingInfo& setting : kSettings) {
    // A setting that the dialog does not exchange needs no control.
    if (setting.exchange == 0) continue;
    int controls = 0;
    for (const Control& c : kControls)
      controls += c.exchange == setting.exchange && c.driver_name == DriverName(setting) ? 1 : 0;
    // Zero means a setting was given a place but no control, two or more that it is shown twice.
    // Either one stops the build.
    if (controls != 1) return false;
  }
  return true;
}());

constexpr size_t kExchanged = static_cast<size_t>(std::count_if(
    kControls.begin(), kControls.end(), [](const Control& c) { return c.exchange > 0; }));

// The places run from 1 to the number of exchanged controls, one control each.
constexpr std::array<ControlId, kExchanged> kExchangeOrder = [] {
  // The slots start as kNoId, which is 0, and the duplicate test below relies on that to recognise
  // a free slot.
  std::array<ControlId, kExchanged> order{};
  for (const Control& c : kControls) {
    if (c.exchange == 0) continue;
    const size_t place = static_cast<size_t>(c.exchange);
    // Places count from 1 and slots from 0, so the day field at place 16 goes to slot 15. With as
    // many controls as slots, no place beyond the last and no slot used twice, no gap can remain.
    if (place > kExchanged || order[place - 1] != kNoId) throw "two controls at one place";
    order[place - 1] = c.id;
  }
  return order;
}();

// The position in this list is the value the exchange stores, so "Jan" is 0 and "Dec" is 11.
// Reordering the names would change the meaning of the stored month.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

// The span and the references handed out below point into constant static data, so they stay valid
// for the whole run and may be kept.
std::span<const Control> Controls() { return kControls; }

const Control& ControlOf(ControlId id) {
  // A linear search from the top: kNoId gives the first row that has no id, the "Sources" group
  // box, and not an error.
  const auto it = std::find_if(kControls.begin(), kControls.end(),
                               [id](const Control& c) { return c.id == id; });
  return *it;  // every ControlId but kNoId names one row
}

const Control* ControlNamed(std::string_view name) {
  // Labels, group boxes and buttons carry an empty driver name, so without this test an empty name
  // would find the "Sources" box.
  if (name.empty()) return nullptr;
  const auto it = std::find_if(kControls.begin(), kControls.end(),
                               [name](const Control& c) { return c.driver_name == name; });
  return it == kControls.end() ? nullptr : &*it;
}

std::span<const ControlId> ExchangeOrder() { return kExchangeOrder; }

std::string& TextOf(const Control& control, DialogState& state) {
  // Returns a reference into the state's settings, so assigning to the result stores the value.
  // The control must be a text field: other kinds may have no setting, or one whose field is of
  // another type.
  return std::get<SettingField<std::string>>(control.setting->field).get(state.settings);
}

bool& CheckOf(const Control& control, DialogState& state) {
  // The same for check boxes, whose setting is known to be a bool because CheckBox builds them
  // through SettingControl<bool>.
  return std::get<SettingField<bool>>(control.setting->field).get(state.settings);
}

// A number field's setting is a count or, within the field's range, a signed number.
uint32_t NumberOf(const Control& control, const DialogState& state) {
  // No setting means one of the period's fields, the day or the year, which bring their own
  // function.
  if (control.setting == nullptr) return control.load_number(state);
  if (const auto* count = std::get_if<SettingField<uint32_t>>(&control.setting->field))
    return count->read(state.settings);
  return static_cast<uint32_t>(
      std::get<SettingField<int32_t>>(control.setting->field).read(state.settings));
}

// Stores the value as it is given, without looking at the range, so the caller must have compared
// it with min and max first, as ReadControls does. The largest max in the table is 32767, so a
// value in range also fits the signed fields.
void SetNumber(const Control& control, DialogState& state, uint32_t value) {
  if (control.setting == nullptr) return control.store_number(state, value);
  if (const auto* count = std::get_if<SettingField<uint32_t>>(&control.setting->field)) {
    count->get(state.settings) = value;
  } else {
    std::get<SettingField<int32_t>>(control.setting->field).get(state.settings) =
        static_cast<int32_t>(value);
  }
}

std::span<const std::string_view> MonthNames() { return kMonthNames; }

WholeNumber ParseWholeNumber(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  // An empty field or one with blanks only is not a number, and is not read as 0.
  if (begin == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(' ') + 1;
  // Starts out valid, which is right because at least one character other than a blank is left;
  // the first one that is not a digit takes it back.
  WholeNumber number{true, 0};
  constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max();
  for (size_t i = begin; i < end; ++i) {
    const char c = text[i];
    // This refuses signs, decimal points and blanks between digits: "-5", "1.5" and "1 2" are all
    // invalid.
    if (c < '0' || c > '9') return {};
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // The test comes before the multiplication, so the sum cannot wrap. At 1844674407370955161 a
    // further 5 still fits and gives exactly the largest value, while a 6 is held there. Once
    // held, the value stays held, but the loop goes on so that a later letter still makes the text
    // invalid.
    number.value = number.value > (kLargest - digit) / 10 ? kLargest : number.value * 10 + digit;
  }
  return number;
}

}  // namespace zs::dialog
