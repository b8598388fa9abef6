/*
 * Drives an ExtractDialog without a real window. The tests edit control states through State(id),
 * call the method behind a button, then compare the dialog's settings with what they expect and
 * the window calls with what the recording fake noted. Edits stay in the controls until
 * ReadControls copies them into the settings, one field after another, stopping at the first it
 * refuses; RunExtraction goes through the same exchange before it opens a database. The initial
 * "Since" date comes from the clock and the local time zone, so a test sets its zone before it
 * builds a dialog.
 */
#include "dialog/extract_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/dialog_fakes.h"
#include "tests/support/fakes.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"

namespace zs::dialog {
namespace {

using testing::RecordingWindowSystem;

constexpr int64_t kNow = 994498241;  // Sat Jul 07 09:30:41 2001 UTC

// Shown when the text does not parse as a whole number at all; a number that parses but lies out
// of bounds gets the Range message instead.
constexpr char kNotANumber[] = "Please enter a whole number.";

// Both bounds are inclusive: Range(1, 31) is the message for day 0 and for day 32, while 1 and 31
// themselves are accepted.
std::string Range(int min, int max) {
  return "Please enter a whole number between " + std::to_string(min) + " and " +
         std::to_string(max) + ".";
}

// A dialog on a fixed clock whose database opens are only counted.
struct Bench {
  RecordingWindowSystem window;
  testing::FixedClock clock{kNow};
  testing::MemoryDialogFiles files;
  // Must stay the last member: it is built from the three above, and members are initialised in
  // the order of their declaration.
  ExtractDialog dialog{window, clock, files};
};

std::string OnOff(bool on) { return on ? "on" : "off"; }

// The field of the dialog's settings that `id` exchanges with, as text; written out here rather
// than taken from the control table, so that a control wired to the wrong field shows.
std::string Field(const DialogState& s, ControlId id) {
  const ExtractSettings& x = s.settings;
  switch (id) {
    case kUserAvgKill: return OnOff(x.User.DoAvgKill);
    case kScoreDatabase: return x.General.DatScore;
    case kScoreId: return std::to_string(x.General.ScoreID);
    case kSquadDatabase: return x.General.DatSquad;
    case kUserDatabase: return x.General.DatUser;
    case kTopX: return std::to_string(x.General.TopX);
    case kUserWins: return OnOff(x.User.DoWins);
    // The "Since" day, month and year are kept in the state's period, not in the extraction
    // settings that hold the other fields.
    case kSinceDay: return std::to_string(s.period.SinceDay);
    case kSquadLosses: return OnOff(x.Squad.DoLosses);
    case kMinKills: return std::to_string(x.General.MinKills);
    case kMinMembers: return std::to_string(x.Squad.MinMembers);
    case kUsageNewPlayers: return OnOff(x.Usage.DoNewPlayers);
    case kSquadWins: return OnOff(x.Squad.DoWins);
    case kSinceYear: return std::to_string(s.period.SinceYear);
    case kSinceMonth: return std::to_string(s.period.SinceMonth);
    case kLastDays: return std::to_string(x.Usage.LastDays);
    case kHtmlGroup: return OnOff(x.Output.HTMLGroup);
    // No probe expects "?", so a probe added without a case here fails instead of passing
    // unnoticed.
    default: return "?";
  }
}

TEST(ExtractDialogStartTest, EveryInputControlStartsAtItsInitialValue) {
  // Half an hour before the new year in UTC is already January 2002 in Tokyo: the "Since" date
  // starts in the local month and year.
  testing::ScopedTimeZone zone{"JST-9"};
  RecordingWindowSystem window;
  // A POSIX zone string counts westward, so "JST-9" is nine hours ahead of UTC and this moment is
  // 08:30 on 1 January 2002 there. A dialog that used UTC would start with December and 2001.
  testing::FixedClock clock{1009841400};  // 2001-12-31 23:30:00 UTC
  testing::MemoryDialogFiles files;
  ExtractDialog dialog(window, clock, files);

  // "Last" starts checked and "Since" unchecked, which is why the days field is enabled while the
  // month, day and year are not. The month's row has empty text because its choice is held as a
  // list index, checked after the loop.
  const struct {
    ControlId id;
    const char* text;
    bool checked;
    bool enabled;
  } rows[] = {
      {kUserDatabase, "user.dat", false, true},
      {kSquadDatabase, "squad.dat", false, true},
      {kScoreDatabase, "score.dat", false, true},
      {kScoreId, "0", false, true},
      {kTopX, "100", false, true},
      {kMinKills, "50", false, true},
      {kMinMembers, "5", false, true},
      {kUserTotalPoints, "", true, true},
      {kUserKillPoints, "", true, true},
      {kUserFlagPoints, "", true, true},
      {kUserAvgKill, "", true, true},
      {kUserWins, "", true, true},
      {kUserLosses, "", true, true},
      {kUserRatio, "", true, true},
      {kUserRating, "", true, true},
      {kSquadMembers, "", true, true},
      {kSquadTotalPoints, "", true, true},
      {kSquadAvgPoints, "", true, true},
      {kSquadAvgKill, "", true, true},
      {kSquadWins, "", true, true},
      {kSquadLosses, "", true, true},
      {kSquadRatio, "", true, true},
      {kSquadRating, "", true, true},
      {kLast, "", true, true},
      {kLastDays, "30", false, true},
      {kSince, "", false, true},
      {kSinceMonth, "", false, false},
      {kSinceDay, "1", false, false},
      {kSinceYear, "2002", false, false},
      {kUsageAllPlayers, "", true, true},
      {kUsageActivePlayers, "", true, true},
      {kUsageNewPlayers, "", true, true},
      {kUsageAllSquads, "", true, true},
      {kUsageAllKills, "", true, true},
      {kUsageAvgKill, "", true, true},
      {kUsageAllKillPoints, "", true, true},
      {kUsageAllFlagPoints, "", true, true},
      {kUsageAllPoints, "", true, true},
      {kText, "", true, true},
      {kHtml, "", false, true},
      {kHtmlGroup, "", false, true},
  };
  for (const auto& row : rows) {
    const ControlState& s = dialog.State(row.id);
    EXPECT_EQ(s.text, row.text) << row.id;
    EXPECT_EQ(s.checked, row.checked) << row.id;
    EXPECT_EQ(s.enabled, row.enabled) << row.id;
  }
  EXPECT_EQ(dialog.State(kSinceMonth).index, 0);  // "Jan"
  // Building the dialog must neither show a message nor move the focus.
  EXPECT_TRUE(window.host.calls.empty());
}

// One control of each kind between each pair of range-checked fields, in the order the exchange
// reads them, with a valid value that differs from the initial one.
struct Probe {
  ControlId id;
  const char* text;  // null: a check box, which is flipped, or the month list, set to "May"
  // What Field returns for this control until the exchange reaches it, and what it returns
  // afterwards.
  const char* before;
  const char* after;
};
// The order of the rows matters: the refusal test walks them and expects new values up to the
// refused control and old ones from there on. The old year and month come from kNow, so they are
// 2001 and 6, months being counted from 0 for January. The score ID needs a probe with a valid
// value, since its initial 0 would be refused.
constexpr Probe kProbes[] = {
    {kUserAvgKill, nullptr, "on", "off"},
    {kScoreDatabase, "s.dat", "score.dat", "s.dat"},
    {kScoreId, "7", "0", "7"},
    {kSquadDatabase, "q.dat", "squad.dat", "q.dat"},
    {kUserDatabase, "u.dat", "user.dat", "u.dat"},
    {kTopX, "20", "100", "20"},
    {kUserWins, nullptr, "on", "off"},
    {kSinceDay, "9", "1", "9"},
    {kSquadLosses, nullptr, "on", "off"},
    {kMinKills, "3", "50", "3"},
    {kMinMembers, "2", "5", "2"},
    {kUsageNewPlayers, nullptr, "on", "off"},
    {kSquadWins, nullptr, "on", "off"},
    {kSinceYear, "1999", "2001", "1999"},
    {kSinceMonth, nullptr, "6", "4"},
    {kLastDays, "60", "30", "60"},
    {kHtmlGroup, nullptr, "off", "on"},
};

// Changes the controls only; the settings keep their old values until ReadControls runs. A check
// box is flipped rather than set, so each one differs from its initial state whichever that was.
void ApplyProbes(ExtractDialog& dialog) {
  for (const Probe& p : kProbes) {
    ControlState& s = dialog.State(p.id);
    if (p.text != nullptr) {
      s.text = p.text;
    } else if (p.id == kSinceMonth) {
      s.index = 4;
    } else {
      s.checked = !s.checked;
    }
  }
}

TEST(ExtractDialogExchangeTest, EveryProbedControlReachesItsOwnField) {
  testing::ScopedTimeZone zone{"UTC"};
  // Built after the zone is set, because the dialog works out its local month and year when it is
  // constructed.
  Bench bench;
  ApplyProbes(bench.dialog);
  EXPECT_TRUE(bench.dialog.ReadControls());
  for (const Probe& p : kProbes) EXPECT_EQ(Field(bench.dialog.state(), p.id), p.after) << p.id;
  EXPECT_TRUE(bench.window.host.calls.empty());
}

TEST(ExtractDialogExchangeTest, FirstRefusedFieldInReadingOrderStopsTheExchange) {
  // Each case spoils one or two of the otherwise valid probes. Where two are spoiled, the one read
  // later is listed first, so the result cannot come from the order in which the texts were set.
  // 4294967297 would pass as 1 if it were cut to 32 bits, and day 0 is refused even though "Last"
  // is chosen and the day is disabled.
  const struct {
    const char* name;
    std::vector<std::pair<ControlId, const char*>> texts;
    ControlId refused;
    std::string message;
  } cases[] = {
      {"score ID left at 0", {{kScoreId, "0"}}, kScoreId, Range(1, 32767)},
      {"score ID 32768", {{kScoreId, "32768"}}, kScoreId, Range(1, 32767)},
      {"score ID that wraps to 1 in 32 bits", {{kScoreId, "4294967297"}}, kScoreId,
       Range(1, 32767)},
      {"signed score ID", {{kScoreId, "+5"}}, kScoreId, kNotANumber},
      {"TopX 1001", {{kTopX, "1001"}}, kTopX, Range(1, 1000)},
      {"TopX 0", {{kTopX, "0"}}, kTopX, Range(1, 1000)},
      {"two numbers in TopX", {{kTopX, "1 2"}}, kTopX, kNotANumber},
      {"day 0 while Last is chosen", {{kSinceDay, "0"}}, kSinceDay, Range(1, 31)},
      {"day 32", {{kSinceDay, "32"}}, kSinceDay, Range(1, 31)},
      {"tab before the day", {{kSinceDay, "\t7"}}, kSinceDay, kNotANumber},
      {"MinKills 0", {{kMinKills, "0"}}, kMinKills, Range(1, 32767)},
      {"empty MinKills", {{kMinKills, ""}}, kMinKills, kNotANumber},
      {"MinMembers 0", {{kMinMembers, "0"}}, kMinMembers, Range(1, 32767)},
      {"blank MinMembers", {{kMinMembers, " "}}, kMinMembers, kNotANumber},
      {"year 1969", {{kSinceYear, "1969"}}, kSinceYear, Range(1970, 2038)},
      {"year 2039", {{kSinceYear, "2039"}}, kSinceYear, Range(1970, 2038)},
      {"year of 23 digits", {{kSinceYear, "99999999999999999999999"}}, kSinceYear,
       Range(1970, 2038)},
      {"days 0", {{kLastDays, "0"}}, kLastDays, Range(1, 32767)},
      {"days 32768", {{kLastDays, "32768"}}, kLastDays, Range(1, 32767)},
      {"letter O among the days", {{kLastDays, "3O"}}, kLastDays, kNotANumber},
      {"score ID before TopX", {{kTopX, "0"}, {kScoreId, "x"}}, kScoreId, kNotANumber},
      {"day before MinKills", {{kMinKills, "abc"}, {kSinceDay, "0"}}, kSinceDay, Range(1, 31)},
      {"year before days", {{kLastDays, "x"}, {kSinceYear, "2039"}}, kSinceYear,
       Range(1970, 2038)},
  };
  testing::ScopedTimeZone zone{"UTC"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench;
    ApplyProbes(bench.dialog);
    for (const auto& [id, text] : c.texts) bench.dialog.State(id).text = text;

    bench.dialog.RunExtraction();

    // Comparing the whole list of calls also shows that one box appears, that the focus moves
    // after it, and that no progress window opens.
    EXPECT_EQ(bench.window.host.calls,
              (std::vector<std::string>{"message " + c.message + "|Rankmere|warning",
                                        "focus " + std::to_string(c.refused)}));
    EXPECT_EQ(bench.files.opened, 0);
    // True while the walk is still before the refused control. With TopX at "0", for example, the
    // score ID has already become 7, but TopX stays at 100 and MinKills, read later, stays at 50.
    bool read = true;
    for (const Probe& p : kProbes) {
      if (p.id == c.refused) read = false;
      EXPECT_EQ(Field(bench.dialog.state(), p.id), read ? p.after : p.before) << p.id;
    }
    // Without a probe for the refused control the flag would never drop, and the loop would not
    // have checked where the exchange stopped.
    EXPECT_FALSE(read) << "the refused control is no probe";
  }
}

// The score ID starts at 0, below its lower bound of 1, so the user has to enter one before
// anything can be extracted.
TEST(ExtractDialogExchangeTest, ExtractRightAfterStartIsRefusedWithoutTouchingTheDisk) {
  testing::ScopedTimeZone zone{"UTC"};
  Bench bench;
  bench.dialog.RunExtraction();
  EXPECT_EQ(bench.window.host.calls,
            (std::vector<std::string>{"message " + Range(1, 32767) + "|Rankmere|warning",
                                      "focus 1007"}));
  EXPECT_EQ(bench.files.opened, 0);
}

TEST(ExtractDialogExchangeTest, BoundsOfEveryRangeAreAccepted) {
  const struct {
    ControlId id;
    const char* text;
    const char* field;
  } cases[] = {
      {kScoreId, "1", "1"},          {kScoreId, "32767", "32767"},
      {kScoreId, "0032767", "32767"}, {kTopX, "1000", "1000"},
      {kTopX, " 1 ", "1"},           {kSinceDay, "1", "1"},
      {kSinceDay, "31", "31"},       {kMinKills, "1", "1"},
      {kMinKills, "32767", "32767"}, {kMinMembers, "32767", "32767"},
      {kSinceYear, "1970", "1970"},  {kSinceYear, "2038", "2038"},
      {kLastDays, "1", "1"},         {kLastDays, "32767", "32767"},
  };
  testing::ScopedTimeZone zone{"UTC"};
  for (const auto& c : cases) {
    Bench bench;
    // The initial score ID of 0 would stop the exchange before the later fields are read. The next
    // line may replace this text when the score ID is itself the field under test.
    bench.dialog.State(kScoreId).text = "1";
    bench.dialog.State(c.id).text = c.text;
    EXPECT_TRUE(bench.dialog.ReadControls()) << c.id << " " << c.text;
    EXPECT_EQ(Field(bench.dialog.state(), c.id), c.field) << c.id << " " << c.text;
    EXPECT_TRUE(bench.window.host.calls.empty()) << c.id << " " << c.text;
  }
}

// Last checked, Since checked, then whether the days field and the month, day and year are
// enabled.
std::vector<bool> PeriodControls(const ExtractDialog& dialog) {
  return {dialog.State(kLast).checked,      dialog.State(kSince).checked,
          dialog.State(kLastDays).enabled,  dialog.State(kSinceMonth).enabled,
          dialog.State(kSinceDay).enabled,  dialog.State(kSinceYear).enabled};
}

TEST(ExtractDialogPeriodTest, SinceThenLastSwapsTheEnabledFieldsAndKeepsTheirValues) {
  testing::ScopedTimeZone zone{"UTC"};
  Bench bench;
  ExtractDialog& dialog = bench.dialog;

  dialog.ClickSince();
  EXPECT_EQ(PeriodControls(dialog), (std::vector<bool>{false, true, false, true, true, true}));
  // These values all differ from the initial ones, so a click that reset a field would show. The
  // days text is changed while its field is disabled, to see that it too survives the switch back.
  dialog.State(kSinceMonth).index = 2;
  dialog.State(kSinceDay).text = "5";
  dialog.State(kSinceYear).text = "1999";
  dialog.State(kLastDays).text = "45";

  dialog.ClickLast();
  EXPECT_EQ(PeriodControls(dialog), (std::vector<bool>{true, false, true, false, false, false}));
  EXPECT_EQ(dialog.State(kSinceMonth).index, 2);
  EXPECT_EQ(dialog.State(kSinceDay).text, "5");
  EXPECT_EQ(dialog.State(kSinceYear).text, "1999");
  EXPECT_EQ(dialog.State(kLastDays).text, "45");
}

class ExtractDialogPickerTest : public ::testing::Test {
 protected:
  struct Picker {
    ControlId button;
    ControlId field;
    const char* title;
    // Reads the setting behind the field, so that a test can tell a changed control from a changed
    // setting.
    std::string (*setting)(const DialogState&);
  };
  static constexpr Picker kPickers[] = {
      {kPickUserDatabase, kUserDatabase, "Select User Database ...",
       [](const DialogState& s) { return s.settings.General.DatUser; }},
      {kPickSquadDatabase, kSquadDatabase, "Select Squad Database ...",
       [](const DialogState& s) { return s.settings.General.DatSquad; }},
      {kPickScoreDatabase, kScoreDatabase, "Select Score Database ...",
       [](const DialogState& s) { return s.settings.General.DatScore; }},
  };

  // Declared before cwd, which needs its path. Members are destroyed in reverse order, so the
  // directory guard goes before the folder does.
  testing::TempDir dir;
  testing::ScopedCurrentDirectory cwd{dir.path()};
  testing::ScopedTimeZone zone{"UTC"};
};

TEST_F(ExtractDialogPickerTest, CancelChangesNothing) {
  for (const Picker& p : kPickers) {
    SCOPED_TRACE(p.title);
    // No pick_answer is set on this window, which makes the picker act as cancelled.
    Bench bench;
    const std::string text = bench.dialog.State(p.field).text;
    const std::string setting = p.setting(bench.dialog.state());

    bench.dialog.PickDatabaseFile(p.button);

    // An assertion rather than an expectation, because the lines below index the first pick.
    ASSERT_EQ(bench.window.picks.size(), 1u);
    EXPECT_EQ(bench.window.picks[0].title, p.title);
    EXPECT_EQ(bench.window.picks[0].filter, "DAT files (*.dat);;All files (*)");
    EXPECT_EQ(bench.window.picks[0].default_suffix, "dat");
    EXPECT_EQ(bench.window.picks[0].initial_name, "*.dat");
    // Compares the folders themselves rather than their spelling, so a path through a symbolic
    // link still matches.
    EXPECT_TRUE(std::filesystem::equivalent(bench.window.picks[0].folder, dir.path()))
        << "no " << text << " here: the picker starts in the current folder";
    EXPECT_EQ(bench.dialog.State(p.field).text, text);
    EXPECT_EQ(p.setting(bench.dialog.state()), setting);
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), dir.path()));
  }
}

TEST_F(ExtractDialogPickerTest, ConfirmedPickFillsFieldAndSettingAndEntersTheFilesFolder) {
  for (const Picker& p : kPickers) {
    SCOPED_TRACE(p.title);
    const std::string folder = dir / ("zone " + std::to_string(p.field));
    std::filesystem::create_directory(folder);
    Bench bench;
    bench.window.pick_answer = folder + "/picked.dat";
    // The field's file has to exist for the picker to start in its folder; in the cancel test it
    // is absent and the picker starts in the current folder. Its content does not matter here.
    testing::WriteFile(folder + "/current.dat", "");
    bench.dialog.State(p.field).text = folder + "/current.dat";

    bench.dialog.PickDatabaseFile(p.button);

    EXPECT_EQ(bench.window.host.calls, std::vector<std::string>{"pick " + std::string(p.title)});
    ASSERT_EQ(bench.window.picks.size(), 1u);
    EXPECT_TRUE(std::filesystem::equivalent(bench.window.picks[0].folder, folder))
        << "the picker starts where the field's file is";
    EXPECT_EQ(bench.dialog.State(p.field).text, folder + "/picked.dat");
    // Unlike typed text, a confirmed pick reaches the setting at once, without a call to
    // ReadControls.
    EXPECT_EQ(p.setting(bench.dialog.state()), folder + "/picked.dat");
    // The pick also changes the current folder of the whole process, which relative file names
    // depend on.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder));
  }
}

}  // namespace
}  // namespace zs::dialog
