/*
 * Tests the usage figures and the files written from them, for a console form and a dialog form of
 * the same pass. On the console side, scores are tallied into the state first, the figures are
 * computed from that state, and a text file and an HTML page are written from the figures. On the
 * dialog side, one call scans the pilots, the squads and a score file held in memory, then writes
 * Usage.txt into the current directory. Fixed clocks and time zones make the dates exact, and
 * recorded echoes and host calls let progress output be compared along with the files.
 */
#include "core/passes/usage_pass.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/passes/score_tally.h"
#include "core/reports/usage_report.h"
#include "core/stats/scan_progress.h"
#include "tests/support/console_passes.h"
#include "tests/support/fakes.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

// The console figures of `scores`, tallied as a run tallies those it reads.
UsageFigures TalliedFigures(ConsoleState& state, std::span<const ScoreRecord> scores) {
  // The tally has to come first: the figures are computed from the state alone, which never sees
  // the score list itself.
  testing::TallyScores(state, scores);
  return console::ComputeUsageFigures(state);
}

using testing::FatalErrorCalled;
using testing::FileExists;
using testing::ReadFile;
using testing::TempDir;
using testing::WithCrLf;

constexpr int64_t kNow = 994498241;  // Sat Jul 07 09:30:41 2001 UTC
constexpr char kNowText[] = "Sat Jul 07 09:30:41 2001";
constexpr int64_t kThirtyDays = 30 * 86400;
constexpr int64_t kThirtyDaysAgo = kNow - kThirtyDays;
constexpr char kThirtyDaysAgoText[] = "Thu Jun 07 09:30:41 2001";

// Takes creation before last visit, both as unsigned 32-bit seconds. Leaving out the squad gives
// squad ID 0, which is also a usable table key in these tests.
PilotRecord Pilot(uint32_t id, uint32_t created, uint32_t last_seen, uint32_t squad = 0) {
  PilotRecord pilot;
  pilot.UserID = id;
  pilot.SquadID = squad;
  pilot.Created = created;
  pilot.LastSeen = last_seen;
  return pilot;
}

SquadRecord Squad(uint32_t id) {
  SquadRecord squad;
  squad.SquadID = id;
  return squad;
}

// The field after the kills is fixed at zero, since no expected figure here depends on it. Points
// are full 32-bit values while kills have only 16 bits, which is why 65535 is the largest kill
// count a test can pass.
ScoreRecord Score(uint32_t number, uint32_t score_id, uint32_t user, uint16_t kills,
                  uint32_t kill_points, uint32_t flag_points) {
  return ScoreRecord{number, score_id, user, kills, 0, kill_points, flag_points};
}

// Sets all nine switches to one value, so that a test can clear them and turn on just what it
// needs. A switch missing from this chain would keep its earlier value and could start a scan that
// the "nothing" case expects to be skipped.
void SetAllUsage(ExtractSettings::UsageSection& u, bool on) {
  u.DoActivePlayers = u.DoNewPlayers = u.DoAllPoints = u.DoAvgKill = u.DoAllFlagPoints =
      u.DoAllKillPoints = u.DoAllKills = u.DoAllPlayers = u.DoAllSquads = on;
}

// Every field, so that a failing comparison shows them all.
std::string Describe(const UsageFigures& f) {
  std::string text = "players ";
  text += std::to_string(f.AllPlayers);
  text += " active ";
  text += std::to_string(f.ActivePlayers);
  text += " new ";
  text += std::to_string(f.NewPlayers);
  text += " squads ";
  text += std::to_string(f.AllSquads);
  text += " kills ";
  text += std::to_string(f.AllKills);
  text += " kp ";
  text += std::to_string(f.AllKillPoints);
  text += " fp ";
  text += std::to_string(f.AllFlagPoints);
  text += " since ";
  text += std::to_string(f.Since);
  return text;
}

TEST(GeneralNumberTextTest, SixSignificantDigitsAndThreeExponentDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1000000, "1e+006"},       {0.00001, "1e-005"},     {12.3456789, "12.3457"},
      {12.5, "12.5"},            {40, "40"},              {123456, "123456"},
      {1234567, "1.23457e+006"}, {999999.5, "1e+006"},    {0.0001, "0.0001"},
      {0, "0"},                  {4294968297.0, "4.29497e+009"}, {1e100, "1e+100"},
      {1.5e-300, "1.5e-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(GeneralNumberText(c.value), c.text) << c.value;
}

// The start is now minus days × 86400, worked out in 64 bits and then held between 0 and 2^32 - 1.
// For 11510 days, 994498241 - 994464000 leaves 34241. For -50000 days the sum is 5314498241, above
// the range, so it is held at 4294967295.
TEST(ConsoleSinceTest, PeriodStartIsExactAndHeldWithinTheUnsignedRange) {
  const struct {
    int64_t now;
    int32_t days;
    int64_t since;
  } cases[] = {
      {kNow, 30, kNow - 2592000},
      {kNow, 0, kNow},
      {kNow, -7, kNow + 7 * 86400},
      {kNow, 11510, 34241},  // early on 1 Jan 1970
      {kNow, 20000, 0},      // longer than the time since 1970
      {kNow, INT32_MAX, 0},
      {kNow, -30000, kNow + 30000 * int64_t{86400}},  // past 2^31, still no wrap
      {kNow, -50000, 4294967295},
      {kNow, INT32_MIN, 4294967295},
  };
  for (const auto& c : cases) EXPECT_EQ(ConsoleSince(c.now, c.days), c.since) << c.days;
}

// The dots of one scan as the rule gives them: p = 33 × i / n after every slot i.
std::string RuleDots(uint64_t n) {
  std::string dots;
  uint64_t last = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t p = 33 * i / n;
    if (p != last && p % 10 == 0) {
      dots += '.';
      last = p;
    }
  }
  return dots;
}

TEST(ScanDotsTest, ShowsTheDotsOfAScanOverEverySlot) {
  const struct {
    uint64_t size;
    const char* dots;
  } cases[] = {
      {0, ""}, {1, ""}, {2, ""}, {3, ""}, {10, ""}, {11, "."},  // 3 × 10 = 30 only
      {22, ".."},                                               // p goes 19, 21: 20 is missed
      {31, "..."}, {33, "..."}, {34, "..."}, {100, "..."}, {1000000, "..."},
  };
  for (const auto& c : cases) {
    testing::RecordingReporter reporter;
    // A fresh reporter for each size keeps the dots of one scan from being added to those of the
    // next.
    ScanDots(reporter).AfterEverySlot(c.size, 33);
    EXPECT_EQ(reporter.echoed, c.dots) << c.size;
  }
  // Only the slots where p changes are visited; every size must still agree with the rule.
  for (uint64_t n = 1; n <= 2000; ++n) {
    testing::RecordingReporter reporter;
    ScanDots(reporter).AfterEverySlot(n, 33);
    // Stops at the first size that disagrees, because a broken rule would otherwise report up to
    // 2000 failures.
    ASSERT_EQ(reporter.echoed, RuleDots(n)) << n;
  }
}

// The console line of the figures with the scans' dots.
std::string Compiling(size_t dots) {
  return "Compiling usage stats ..." + std::string(dots, '.') + " Done\n";
}

class ConsoleUsageTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so dir and state are ready for use here. The
  // directory is given with its closing separator, and both output files are switched on while the
  // grouped form is off; tests that need another choice change it themselves.
  ConsoleUsageTest() {
    state.settings.Output.Directory = dir.path() + kPathSeparator;
    state.settings.Output.Text = true;
    state.settings.Output.HTML = true;
    state.settings.Output.HTMLGroup = false;
  }

  // Four pilots around the 30-day boundary, two squads, scores of two score IDs.
  void FillZone() {
    IdTable<PilotRecord>& pilots = state.tables.Pilots;
    pilots.Put(1, Pilot(1, kThirtyDaysAgo, kThirtyDaysAgo, 5));      // active and new
    pilots.Put(2, Pilot(2, kThirtyDaysAgo - 1, kThirtyDaysAgo - 1, 99));  // neither, no squad
    pilots.Put(3, Pilot(3, kThirtyDaysAgo, kThirtyDaysAgo - 1, 5));  // new only, no score
    pilots.Put(4, Pilot(4, 0, 0xFFFFFFFF, 5));  // seen late in the unsigned range: active
    state.tables.Squads.Put(5, Squad(5));
    state.tables.Squads.Put(0, Squad(0));  // no members
    scores.push_back(Score(0, 3, 1, 10, 1000, 500));
    scores.push_back(Score(7, 9, 2, 65535, 4294967295, 7));
    scores.push_back(Score(8, 3, 77, 1, 2, 0));  // no such pilot: counted all the same
  }

  TempDir dir;
  // Local times are read in UTC unless a test says otherwise.
  testing::ScopedTimeZone zone{"UTC"};
  testing::RecordingReporter reporter;
  testing::FixedClock clock{kNow};
  // Built from the reporter and the clock, so it has to be declared after them: members are
  // initialised in the order of declaration.
  ConsoleState state{reporter, clock};
  std::vector<ScoreRecord> scores;  // in the order read
};

TEST_F(ConsoleUsageTest, FiguresCoverEveryPilotSquadAndScoreOfEveryScoreId) {
  FillZone();
  const UsageFigures f = TalliedFigures(state, scores);
  EXPECT_EQ(f.AllPlayers, 4u);
  EXPECT_EQ(f.ActivePlayers, 2u);  // pilots 1 and 4
  EXPECT_EQ(f.NewPlayers, 2u);     // pilots 1 and 3
  EXPECT_EQ(f.AllSquads, 2u);
  // 10 + 65535 + 1, which also shows that the total is wider than the 16 bits of a single record.
  EXPECT_EQ(f.AllKills, 65546u);
  EXPECT_EQ(f.AllKillPoints, 4294968297.0);
  EXPECT_EQ(f.AllFlagPoints, 507.0);
  EXPECT_EQ(f.Since, kThirtyDaysAgo);
  EXPECT_EQ(f.RunTime, kNow);
  // Each table is 100 slots: three dots per scan.
  EXPECT_EQ(reporter.echoed, Compiling(9));
  EXPECT_EQ(state.tables.Pilots.Count(), 4u);  // the pass leaves the tables alone
}

TEST_F(ConsoleUsageTest, PeriodBeyondEitherEndOfTheClockCountsAllOrNone) {
  FillZone();
  // 20000 days reach back before 1970, so the start is held at 0. The comparison includes the
  // start, so pilot 4, created at 0, counts as new as well.
  state.settings.Usage.LastDays = 20000;  // before 1970: every pilot, even one seen at 0
  UsageFigures f = TalliedFigures(state, scores);
  EXPECT_EQ(f.Since, 0);
  EXPECT_EQ(f.ActivePlayers, 4u);
  EXPECT_EQ(f.NewPlayers, 4u);

  // Far in the future: only a time of 2^32 - 1 itself reaches the held start.
  state.settings.Usage.LastDays = INT32_MIN;
  // Tallying the same scores again is part of the check on repeated runs. Only pilot 4, last seen
  // at 4294967295, equals the held start; nobody was created that late, so the new players drop to
  // 0.
  f = TalliedFigures(state, scores);
  EXPECT_EQ(f.Since, 4294967295);
  EXPECT_EQ(f.ActivePlayers, 1u);
  EXPECT_EQ(f.NewPlayers, 0u);
}

// Any one switch that needs a table runs the whole scan of that table and fills all the figures
// taken from it, including those that are switched off. Turning on new players alone therefore
// also gives 4 players and 2 active. The start of the period is set only when the pilots are
// scanned and is 0 in the other cases.
TEST_F(ConsoleUsageTest, ScansWhoseSwitchesAreOffAreSkipped) {
  const struct {
    const char* name;
    void (*on)(ExtractSettings::UsageSection&);
    const char* figures;
    std::string echoed;
  } cases[] = {
      {"nothing", [](ExtractSettings::UsageSection&) {},
       "players 0 active 0 new 0 squads 0 kills 0 kp 0.000000 fp 0.000000 since 0",
       Compiling(0)},
      {"new players: the whole pilot scan",
       [](ExtractSettings::UsageSection& u) { u.DoNewPlayers = true; },
       "players 4 active 2 new 2 squads 0 kills 0 kp 0.000000 fp 0.000000 since 991906241",
       Compiling(3)},
      {"squads", [](ExtractSettings::UsageSection& u) { u.DoAllSquads = true; },
       "players 0 active 0 new 0 squads 2 kills 0 kp 0.000000 fp 0.000000 since 0",
       Compiling(3)},
      {"average kill: the whole score scan",
       [](ExtractSettings::UsageSection& u) { u.DoAvgKill = true; },
       "players 0 active 0 new 0 squads 0 kills 65546 kp 4294968297.000000 fp 507.000000 since 0",
       Compiling(3)},
      {"total points", [](ExtractSettings::UsageSection& u) { u.DoAllPoints = true; },
       "players 0 active 0 new 0 squads 0 kills 65546 kp 4294968297.000000 fp 507.000000 since 0",
       Compiling(3)},
  };
  FillZone();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetAllUsage(state.settings.Usage, false);
    c.on(state.settings.Usage);
    reporter.echoed.clear();
    // Both score cases expect the same 65546 kills although they run one after the other on one
    // state, so each tally has to begin from zero.
    EXPECT_EQ(Describe(TalliedFigures(state, scores)), c.figures);
    EXPECT_EQ(reporter.echoed, c.echoed);
  }
}

TEST_F(ConsoleUsageTest, EveryNonEmptyTableGivesThreeDotsEvenWithOneRecord) {
  // Slot 0 alone in a table of 100 slots; the empty squad table gives none.
  state.tables.Pilots.Put(0, Pilot(0, 0, 0));
  scores.push_back(Score(0, 1, 0, 1, 1, 1));
  TalliedFigures(state, scores);
  // Three dots for the pilots and three for the scores. The number of dots depends on the slots
  // and not on the records, so a single record in 100 slots gives as many as a full table.
  EXPECT_EQ(reporter.echoed, Compiling(6));

  // Largest ID 250: 300 slots, still three dots.
  reporter.echoed.clear();
  SetAllUsage(state.settings.Usage, false);
  state.settings.Usage.DoAllPlayers = true;
  // Record 0 is still in the table, and the largest ID alone decides the slot count: 250 needs a
  // third block of 100.
  state.tables.Pilots.Put(250, Pilot(250, 0, 0));
  TalliedFigures(state, scores);
  EXPECT_EQ(reporter.echoed, Compiling(3));
}

// The pieces of the console's usage files, written out in full by the tests below.
std::string TextHead(const std::string& path) {
  return "****** T A L L Y H A W K  v0.2 ******\nby Quillvane\n\nOutFile:\t" + path +
         "\nRun Date: \t" + kNowText + "\n\n\n";
}

// The style sheet line, if any, belongs between the title and the end of the head. The default of
// an empty string stands for a page without a style sheet.
std::string PageHead(const std::string& link = "") {
  return "<HTML>\n\n<HEAD>\n\t<TITLE>Tallyhawk Results</TITLE>\n" + link +
         "</HEAD>\n\n<BODY>\n<H1>Usage Statistics</H1>\nCompiled on " + kNowText +
         "\n<BR><BR>\n\n<TABLE BORDER=1>\n";
}

std::string PageFooter(const std::string& path) {
  return "<P>\n<HR>\n<FONT SIZE=-2>\n****** T A L L Y H A W K  v0.2 ******<BR>\n"
         "by Quillvane<BR>\n<BR>\nOutFile:\t" + path + "<BR>\nRun Date: \t" + kNowText +
         "\n<BR>\n";
}

// The totals are chosen so that rounding differs between the outputs. Total points are 999000 +
// 1000 = 1000000, which the text file shortens to 1e+006 and the page prints in full. The average
// uses kill points only: 999000 / 7 = 142714.2857, shown as 142714 in the text file and as
// 142714.3 on the page.
UsageFigures SampleFigures() {
  UsageFigures f;
  f.AllPlayers = 4;
  f.ActivePlayers = 2;
  f.NewPlayers = 3;
  f.AllSquads = 2;
  f.AllKills = 7;
  f.AllKillPoints = 999000;
  f.AllFlagPoints = 1000;
  f.Since = kThirtyDaysAgo;
  f.RunTime = kNow;
  return f;
}

TEST_F(ConsoleUsageTest, AllFiguresInTheTextFileAndThePage) {
  state.settings.Output.StyleSheet = "look.css";
  console::WriteUsageReports(state.Report(), SampleFigures());
  const std::string text_path = dir / "Usage.txt";
  const std::string page_path = dir / "Usage.html";
  EXPECT_EQ(ReadFile(text_path),
            WithCrLf(TextHead(text_path) +
                     "Total Players:\t4\n"
                     "Active Players:\t2\t(*)\n"
                     "New Players:\t3\t(*)\n"
                     "Total Squads:\t2\n"
                     "Total Points:\t1e+006\n"
                     "Kill Points:\t999000\n"
                     "Flag Points:\t1000\n"
                     "Total Kills:\t7\n"
                     "Avg Kill:\t142714\n"
                     "\n\n"
                     "(*) Since " + kThirtyDaysAgoText + "\n"));
  EXPECT_EQ(ReadFile(page_path),
            WithCrLf(PageHead("\t<LINK REL=STYLESHEET TYPE=\"text/css\" HREF=\"look.css\">\n") +
                     "<TR><TH>Total Players</TH><TD>4</TD></TR>\n"
                     "<TR><TH>Active Players (*)</TH><TD>2</TD></TR>\n"
                     "<TR><TH>New Players (*)</TH><TD>3</TD></TR>\n"
                     "<TR><TH>Total Squads</TH><TD>2</TD></TR>\n"
                     "<TR><TH>Total Points</TH><TD>1000000</TD></TR>\n"
                     "<TR><TH>Kill Points</TH><TD>999000</TD></TR>\n"
                     "<TR><TH>Flag Points</TH><TD>1000</TD></TR>\n"
                     "<TR><TH>Total Kills</TH><TD>7</TD></TR>\n"
                     "<TR><TH>Avg Kill</TH><TD>142714.3</TD></TR>\n"
                     "</TABLE>\n\n\n<BR>\n"
                     "(*) Since " + kThirtyDaysAgoText + "\n" +
                     PageFooter(page_path) + "</BODY>\n</HTML>\n"));
  // The text file is written before the page, and each finished file is reported with its full
  // path.
  EXPECT_EQ(reporter.echoed, "Writing '" + text_path + "' ... Done\nWriting '" + page_path +
                                 "' ... Done\n");
}

// The note with the start date belongs to the active and the new players: it appears when either
// is switched on and is left out otherwise. The footer switch affects the page only, as the text
// file's run details are in its head.
TEST_F(ConsoleUsageTest, SwitchedOffFiguresAndTheirNoteAreLeftOut) {
  struct Case {
    const char* name;
    void (*setup)(ExtractSettings&, UsageFigures&);
    std::string text_body;  // after the head
    std::string page_body;  // the table rows, then what follows "</TABLE>\n\n\n<BR>\n"
    bool note;
    bool footer;
  };
  const std::string note = std::string("(*) Since ") + kThirtyDaysAgoText + "\n";
  const Case cases[] = {
      {"only squads",
       [](ExtractSettings& s, UsageFigures&) {
         SetAllUsage(s.Usage, false);
         s.Usage.DoAllSquads = true;
       },
       "Total Squads:\t2\n\n\n", "<TR><TH>Total Squads</TH><TD>2</TD></TR>\n", false, true},
      {"new players without active players: the note stays",
       [](ExtractSettings& s, UsageFigures&) {
         SetAllUsage(s.Usage, false);
         s.Usage.DoNewPlayers = true;
       },
       "New Players:\t3\t(*)\n\n\n" + note,
       "<TR><TH>New Players (*)</TH><TD>3</TD></TR>\n", true, true},
      {"no kills: no average",
       [](ExtractSettings& s, UsageFigures& f) {
         SetAllUsage(s.Usage, false);
         s.Usage.DoAvgKill = true;
         s.Usage.DoAllKills = true;
         // With no kills there is nothing to divide by, so the average is printed as "---" in both
         // files instead of a number.
         f.AllKills = 0;
       },
       "Total Kills:\t0\nAvg Kill:\t---\n\n\n",
       "<TR><TH>Total Kills</TH><TD>0</TD></TR>\n<TR><TH>Avg Kill</TH><TD>---</TD></TR>\n", false,
       true},
      {"footer off",
       [](ExtractSettings& s, UsageFigures&) {
         SetAllUsage(s.Usage, false);
         s.Usage.DoActivePlayers = true;
         s.Output.Footer = false;
       },
       "Active Players:\t2\t(*)\n\n\n" + note,
       "<TR><TH>Active Players (*)</TH><TD>2</TD></TR>\n", true, false},
  };
  const std::string text_path = dir / "Usage.txt";
  const std::string page_path = dir / "Usage.html";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each setup changes the settings of the shared state, so they are saved here and put back
    // after the run. Otherwise a case would start from the switches left by the one before it.
    ExtractSettings settings = state.settings;
    UsageFigures figures = SampleFigures();
    c.setup(state.settings, figures);
    console::WriteUsageReports(state.Report(), figures);
    state.settings = settings;
    // Every case writes to the same two paths, so comparing the whole contents also shows that an
    // earlier file is replaced and not added to.
    EXPECT_EQ(ReadFile(text_path), WithCrLf(TextHead(text_path) + c.text_body));
    EXPECT_EQ(ReadFile(page_path),
              WithCrLf(PageHead() + c.page_body + "</TABLE>\n\n\n<BR>\n" +
                       (c.note ? note : "") + (c.footer ? PageFooter(page_path) : "") +
                       "</BODY>\n</HTML>\n"));
  }
}

TEST_F(ConsoleUsageTest, OutputFormsChooseTheFiles) {
  const struct {
    const char* name;
    bool text, html, group;
    std::set<std::string> files;
  } cases[] = {
      {"text", true, false, false, {"Usage.txt"}},
      {"HTML", false, true, false, {"Usage.html"}},
      {"grouped form gets the stand-alone page", false, false, true, {"Usage.html"}},
      {"none", false, false, false, {}},
  };
  FillZone();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, since a file left by an earlier case would appear in the
    // directory listing and break the comparison of the file sets.
    TempDir out;
    state.settings.Output.Directory = out.path() + kPathSeparator;
    state.settings.Output.Text = c.text;
    state.settings.Output.HTML = c.html;
    state.settings.Output.HTMLGroup = c.group;
    reporter.echoed.clear();
    testing::TallyScores(state, scores);
    console::RunUsagePass(state);
    std::set<std::string> files;
    std::string writing;
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
      files.insert(entry.path().filename().string());
    EXPECT_EQ(files, c.files);
    // The names come in sorted order, which would put the page before the text file. That does not
    // matter while each case expects at most one file; a case with both would need the order in
    // which the pass writes them.
    for (const std::string& name : c.files) writing += "Writing '" + (out / name) + "' ... Done\n";
    EXPECT_EQ(reporter.echoed, Compiling(9) + writing);
  }
}

// Moves on by one second at every reading.
class TickingClock : public Clock {
 public:
  explicit TickingClock(int64_t start) : next_(start) {}
  // Returns the current value and then steps on, so the first reading is exactly the start. The
  // interface makes this method const, so the counter has to be mutable.
  int64_t Now() const override { return next_++; }

 private:
  mutable int64_t next_;
};

TEST_F(ConsoleUsageTest, BothFilesCarryTheClockReadingOfThePassStart) {
  // The first reading, kNow, must appear as the run date in the text file and in both places on
  // the page. A writer that read the clock again would print a later second in one of them.
  TickingClock ticking(kNow);
  ConsoleState moving(reporter, ticking);
  moving.settings = state.settings;
  moving.tables.Pilots.Put(1, Pilot(1, 0, 0));
  testing::TallyHeld(moving);
  console::RunUsagePass(moving);
  const std::string run_date = std::string(kNowText) + "\n";
  const std::string text = ReadFile(dir / "Usage.txt");
  const std::string page = ReadFile(dir / "Usage.html");
  EXPECT_NE(text.find(WithCrLf("Run Date: \t" + run_date)), std::string::npos) << text;
  EXPECT_NE(page.find(WithCrLf("Compiled on " + run_date + "<BR><BR>")), std::string::npos)
      << page;
  EXPECT_NE(page.find(WithCrLf("Run Date: \t" + run_date + "<BR>")), std::string::npos) << page;
  // The period is measured from a second reading, taken after the first.
  const std::string note = WithCrLf("(*) Since Thu Jun 07 09:30:42 2001\n");
  EXPECT_TRUE(text.ends_with(note)) << text;
  EXPECT_NE(page.find(note), std::string::npos) << page;
}

TEST_F(ConsoleUsageTest, FilesThatCannotBeOpenedEndTheRun) {
  // A folder that already has the file's name makes opening the file fail. The text file comes
  // first, so the run ends before the page is touched.
  testing::MakeFolder(dir / "Usage.txt");
  try {
    console::WriteUsageReports(state.Report(), SampleFigures());
    FAIL() << "no fatal error";
  } catch (const FatalErrorCalled& e) {
    EXPECT_EQ(e.text, "Unable to open file for text output");
  }
  EXPECT_FALSE(FileExists(dir / "Usage.html"));

  // The folder is empty, so it can be removed like a file. After that the text file can be
  // written, and the second attempt gets as far as the page.
  std::filesystem::remove(dir / "Usage.txt");
  testing::MakeFolder(dir / "Usage.html");
  reporter.echoed.clear();
  try {
    console::WriteUsageReports(state.Report(), SampleFigures());
    FAIL() << "no fatal error";
  } catch (const FatalErrorCalled& e) {
    EXPECT_EQ(e.text, "Unable to open file for HTML output");
  }
  // The text file written before stays.
  EXPECT_TRUE(ReadFile(dir / "Usage.txt").ends_with("Avg Kill:\t142714\r\n\r\n\r\n(*) Since " +
                                                    std::string(kThirtyDaysAgoText) + "\r\n"));
  // There is no "Writing" line for the page, so that line must not be echoed before the file has
  // been opened.
  EXPECT_EQ(reporter.echoed, "Writing '" + (dir / "Usage.txt") + "' ... Done\n");
}

// The calls of the host, leaving out a bar position set again while the bar already shows it.
std::vector<std::string> Steps(const std::vector<std::string>& calls) {
  std::vector<std::string> steps;
  std::string shown;  // the bar's position since the last caption
  for (const std::string& call : calls) {
    if (call.starts_with("caption ")) shown.clear();
    if (call.starts_with("bar ")) {
      if (call == shown) continue;
      shown = call;
    }
    steps.push_back(call);
  }
  return steps;
}

std::vector<std::string> BarSteps(const std::string& caption, std::vector<int> positions) {
  std::vector<std::string> steps = {"caption " + caption};
  for (int p : positions) steps.push_back("bar " + std::to_string(p));
  return steps;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::string ScoreBytes(std::initializer_list<ScoreRecord> scores) {
  std::string bytes;
  for (const ScoreRecord& score : scores) bytes += EncodeScoreRecord(score, 0xA5);
  return bytes;
}

class DialogUsageTest : public ::testing::Test {
 protected:
  // Pilots 0..3 around the 30-day boundary, squads 0 (no members) and 4, four scores of two IDs.
  void FillZone() {
    state.Pilots.Put(0, Pilot(0, kThirtyDaysAgo, kThirtyDaysAgo, 4));
    state.Pilots.Put(1, Pilot(1, kThirtyDaysAgo - 1, kThirtyDaysAgo - 1));
    state.Pilots.Put(2, Pilot(2, kThirtyDaysAgo, kNow, 4));
    state.Pilots.Put(3, Pilot(3, kNow, kThirtyDaysAgo - 1, 4));
    state.Squads.Put(0, Squad(0));
    state.Squads.Put(4, Squad(4));
    files.dat_files["score.dat"] = ScoreBytes({Score(0, 3, 0, 4, 998000, 400),
                                              Score(1, 7, 2, 2, 1000, 600),
                                              Score(2, 7, 9, 1, 0, 0),  // no such pilot
                                              Score(3, 3, 3, 0, 0, 0)});
  }

  std::string UsageText() { return ReadFile(dir / "Usage.txt"); }

  TempDir dir;
  // The dialog pass writes Usage.txt by its bare name, so the test has to run inside the temporary
  // folder. Declared after dir, this member is destroyed first, which ends the change of directory
  // before the folder's own clean-up.
  testing::ScopedCurrentDirectory current_dir{dir.path()};
  // Local times are read in UTC unless a test says otherwise.
  testing::ScopedTimeZone zone{"UTC"};
  testing::RecordingHost host;
  testing::FixedClock clock{kNow};
  testing::MemoryDialogFiles files;
  DialogState state{host, clock, files};
};

constexpr char kDialogHead[] =
    "****** R A N K M E R E  v1.46 ******\nby Quillvane\n\nOutFile:\tUsage.txt\n"
    "Run Date: \t07/07/01 09:30:41\n\n";

TEST_F(DialogUsageTest, WritesEveryFigureWithCaptionsAndBarsPerScan) {
  FillZone();
  ASSERT_TRUE(dialog::RunUsagePass(state));
  EXPECT_EQ(UsageText(), WithCrLf(std::string(kDialogHead) +
                                  "Total Players:\t4\n"
                                  "Since 06/07/01:\n"
                                  "   Active Plyrs:\t2\n"
                                  "   New Players:\t3\n"
                                  "Total Squads:\t2\n"
                                  "Total Points:\t1000000\n"
                                  "Kill Points:\t\t999000\n"
                                  "Flag Points:\t\t1000\n"
                                  "Total Kills:\t\t7\n"
                                  "Avg Kill:\t\t142714.29\n"));
  // Table scans show 100 × i / n before slot i, so four pilots stop at 75 and five squad slots at
  // 80. The score scan moves on after each record it has read and ends at 100.
  EXPECT_EQ(Steps(host.calls),
            Joined({BarSteps("Rankmere: Filtering User Database ...", {0, 25, 50, 75}),
                    BarSteps("Rankmere: Filtering Squad Database ...", {0, 20, 40, 60, 80}),
                    BarSteps("Rankmere: Filtering Score Database ...", {0, 25, 50, 75, 100}),
                    BarSteps("Rankmere: Writing Usage.txt ...", {0})}));
  EXPECT_EQ(files.opened, 1);
}

TEST_F(DialogUsageTest, BarsFollowEverySlotIncludingEmptyOnes) {
  SetAllUsage(state.settings.Usage, false);
  state.settings.Usage.DoAllPlayers = true;
  state.settings.Usage.DoAllSquads = true;
  state.Pilots.Put(0, Pilot(0, 0, 0));
  state.Pilots.Put(199, Pilot(199, 0, 0));
  state.Squads.Put(7, Squad(7));
  UsageFigures figures;
  ASSERT_TRUE(dialog::ComputeUsageFigures(state, figures));
  std::vector<int> every;
  for (int p = 0; p < 100; ++p) every.push_back(p);  // 200 slots: each percentage in turn
  // The dialog's tables end at their largest ID, unlike the console's blocks of 100: squad 7 alone
  // makes 8 slots, and 100 × i / 8 rounded down gives 0, 12, 25, 37 and so on.
  EXPECT_EQ(Steps(host.calls),
            Joined({BarSteps("Rankmere: Filtering User Database ...", every),
                    BarSteps("Rankmere: Filtering Squad Database ...",
                             {0, 12, 25, 37, 50, 62, 75, 87})}));
  EXPECT_EQ(figures.AllPlayers, 2u);
  EXPECT_EQ(figures.AllSquads, 1u);
  EXPECT_EQ(files.opened, 0);
}

// The first field of the period chooses between the last days (false) and a calendar date (true).
// Months count from 0 and days from 1, so {true, 2, 5, 2001} is 5 March. The date means local
// midnight: New York starts 5 hours after UTC, at 983768400, and Berlin in summer 2 hours before
// it.
TEST_F(DialogUsageTest, LastDaysOrSinceDateStartThePeriod) {
  struct Case {
    const char* name;
    const char* zone;
    DialogPeriod period;
    int64_t since;
    const char* run_date;
    const char* line;
  };
  const Case cases[] = {
      // "Last" is checked: the date fields play no part.
      {"last 30 days, to the second", "UTC", {false, 2, 5, 2001}, kThirtyDaysAgo,
       "07/07/01 09:30:41", "Since 06/07/01:"},
      {"since 5 Mar 2001", "UTC", {true, 2, 5, 2001}, 983750400, "07/07/01 09:30:41",
       "Since 03/05/01:"},
      {"since 5 Mar 2001 in New York", "EST5EDT", {true, 2, 5, 2001}, 983768400,
       "07/07/01 05:30:41", "Since 03/05/01:"},
      {"since 1 Jul 2001 in Berlin, summer time", "CET-1CEST", {true, 6, 1, 2001}, 993938400,
       "07/07/01 11:30:41", "Since 07/01/01:"},
  };
  SetAllUsage(state.settings.Usage, false);
  state.settings.Usage.DoActivePlayers = true;
  state.settings.Usage.DoNewPlayers = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zone.Set(c.zone);
    state.period = c.period;
    state.Pilots.Clear();
    const uint32_t since = static_cast<uint32_t>(c.since);
    // Pilot 1 is on the start for both times, pilot 2 is one second early for both, and pilot 3
    // was created too early but seen in time. That gives 2 active and 1 new in every case, and a
    // mix-up of the two times would show.
    state.Pilots.Put(1, Pilot(1, since, since));
    state.Pilots.Put(2, Pilot(2, since - 1, since - 1));
    state.Pilots.Put(3, Pilot(3, since - 1, since));
    EXPECT_EQ(dialog::DialogSince(state), c.since);
    ASSERT_TRUE(dialog::RunUsagePass(state));
    std::string expected = "****** R A N K M E R E  v1.46 ******\nby Quillvane\n\n"
                           "OutFile:\tUsage.txt\nRun Date: \t";
    expected += c.run_date;
    expected += "\n\n";
    expected += c.line;
    expected += "\n   Active Plyrs:\t2\n   New Players:\t1\n";
    EXPECT_EQ(UsageText(), WithCrLf(expected));
  }
}

// The dialog reads the stored times as signed 32-bit numbers, unlike the console, so 0xFFFFFFFF is
// -1 here and not the latest time. The start is held to the same signed range: 40000 days back
// gives -2461501759, which becomes -2147483648.
TEST_F(DialogUsageTest, TimesCompareAsSignedNumbersFromAHeldStart) {
  const struct {
    const char* name;
    int32_t last_days;
    DialogPeriod period;
    std::set<uint32_t> counted;  // the times below that are at or after the start
  } cases[] = {
      // 2^31 and above stand for times before 1970: never in a period of 2001.
      {"30 days", 30, {}, {991906241, 994498241, 0x7FFFFFFF}},
      // The start lies in 1911; 0xA0000000 (1919) and -1 are after it, 0x80000000 (1901) is not.
      {"32767 days", 32767, {}, {0, 991906240, 991906241, 994498241, 0x7FFFFFFF, 0xA0000000,
                                 0xFFFFFFFF}},
      // Before the 32-bit range: held at its start, which even the earliest time reaches.
      {"40000 days", 40000, {}, {0, 991906240, 991906241, 994498241, 0x7FFFFFFF, 0x80000000,
                                 0xA0000000, 0xFFFFFFFF}},
      // After the 32-bit range: held at its end.
      {"since 31 Dec 2038", 30, {true, 11, 31, 2038}, {0x7FFFFFFF}},
  };
  const uint32_t times[] = {0,          991906240,  991906241,  994498241,
                            0x7FFFFFFF, 0x80000000, 0xA0000000, 0xFFFFFFFF};
  SetAllUsage(state.settings.Usage, false);
  state.settings.Usage.DoActivePlayers = true;
  state.settings.Usage.DoNewPlayers = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state.settings.Usage.LastDays = c.last_days;
    state.period = c.period;
    for (uint32_t time : times) {
      state.Pilots.Clear();
      state.Pilots.Put(0, Pilot(0, time, time));
      UsageFigures figures;
      ASSERT_TRUE(dialog::ComputeUsageFigures(state, figures));
      // The table holds a single pilot with this time as both creation and last visit, so the
      // expected figure is 1 if the time is in the set and 0 if not.
      const uint64_t counted = c.counted.count(time);
      EXPECT_EQ(figures.ActivePlayers, counted) << time;
      EXPECT_EQ(figures.NewPlayers, counted) << time;
    }
  }
}

TEST_F(DialogUsageTest, OnlySquadsNeverOpensTheScoreFile) {
  state.Squads.Put(3, Squad(3));
  // A damaged score file would show a message if it were read.
  files.dat_files["score.dat"] = std::string(30, 'x');
  SetAllUsage(state.settings.Usage, false);
  state.settings.Usage.DoAllSquads = true;
  state.settings.Output.Text = state.settings.Output.HTML = state.settings.Output.HTMLGroup =
      false;
  UsageFigures figures;
  // Values left in the caller's figures must be cleared by the pass itself, even for the scans it
  // skips.
  figures.AllPlayers = 99;  // left from elsewhere: a pass starts from zero
  figures.AllKills = 99;
  ASSERT_TRUE(dialog::ComputeUsageFigures(state, figures));
  EXPECT_EQ(Describe(figures),
            "players 0 active 0 new 0 squads 1 kills 0 kp 0.000000 fp 0.000000 since 0");
  ASSERT_TRUE(dialog::RunUsagePass(state));
  EXPECT_EQ(files.opened, 0);
  for (const std::string& call : host.calls) EXPECT_FALSE(call.starts_with("message ")) << call;
  // All the output switches are off, yet the file is written: the dialog pass does not go by them.
  EXPECT_EQ(UsageText(), WithCrLf(std::string(kDialogHead) + "Total Squads:\t1\n"));
}

TEST_F(DialogUsageTest, ShortScoreRecordStopsThePassAfterTheWholeOnes) {
  SetAllUsage(state.settings.Usage, false);
  state.settings.Usage.DoAllKills = true;
  std::string bytes;
  // Kills run from 1 to 10 and add up to 55, with 10 kill points per record. The 5 bytes added
  // afterwards are too few for another record, so the scan fails only once these ten have been
  // counted.
  for (uint16_t i = 0; i < 10; ++i) bytes += ScoreBytes({Score(i, i % 2, i, i + 1, 10, 1)});
  files.dat_files["score.dat"] = bytes + std::string(5, 'x');
  UsageFigures figures;
  EXPECT_FALSE(dialog::ComputeUsageFigures(state, figures));
  EXPECT_EQ(figures.AllKills, 55u);
  EXPECT_EQ(figures.AllKillPoints, 100.0);
  EXPECT_EQ(host.calls.back(), "message Malformed score record|Data Error|error");

  host.calls.clear();
  // The full pass gives up when the figures fail, before any output file is created, so no report
  // with partial totals is left behind.
  EXPECT_FALSE(dialog::RunUsagePass(state));
  EXPECT_EQ(host.calls.back(), "message Malformed score record|Data Error|error");
  EXPECT_FALSE(FileExists(dir / "Usage.txt"));
}

TEST_F(DialogUsageTest, AFailedScoreReadIsShownAndStopsThePassAfterTheRecordsBeforeIt) {
  SetAllUsage(state.settings.Usage, false);
  state.settings.Usage.DoAllKills = true;
  std::string bytes;
  for (uint16_t i = 0; i < 10; ++i) bytes += ScoreBytes({Score(i, i % 2, i, i + 1, 10, 1)});
  files.dat_files["score.dat"] = bytes;
  files.read_faults["score.dat"] =
      testing::ReadFault{6 * kScoreRecordSize + 3, FileCause::kDeviceFailure};
  UsageFigures figures;
  EXPECT_FALSE(dialog::ComputeUsageFigures(state, figures));
  EXPECT_EQ(figures.AllKills, 21u);
  EXPECT_EQ(figures.AllKillPoints, 60.0);
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"Can't open file score.dat, error = 10|Error|warning"});

  host.calls.clear();
  EXPECT_FALSE(dialog::RunUsagePass(state));
  EXPECT_EQ(host.calls.back(), "message Can't open file score.dat, error = 10|Error|warning");
  EXPECT_FALSE(FileExists(dir / "Usage.txt"));
}

TEST_F(DialogUsageTest, MissingScoreFileIsShownAndNothingIsWritten) {
  SetAllUsage(state.settings.Usage, false);
  state.settings.Usage.DoAllFlagPoints = true;
  state.settings.General.DatScore = "zone/score.dat";
  EXPECT_FALSE(dialog::RunUsagePass(state));
  // The failed attempt counts as an opening, so 1 shows that the file was tried once and not
  // again.
  EXPECT_EQ(files.opened, 1);
  // The caption and the empty bar are set before the file is opened, so they come ahead of the
  // message. The message gives the path as it is set, folder included.
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"caption Rankmere: Filtering Score Database ...", "bar 0",
                                      "message File not found: zone/score.dat|Error|warning"}));
  EXPECT_FALSE(FileExists(dir / "Usage.txt"));
}

TEST_F(DialogUsageTest, NoKillsAndOnlyNewPlayers) {
  FillZone();
  // Replaces the four scores of FillZone with one that has points but no kills. The total is 5 + 6
  // = 11, while the average has no divisor and is shown as "---". The "Since" line appears
  // although only the new players are on.
  files.dat_files["score.dat"] = ScoreBytes({Score(0, 3, 0, 0, 5, 6)});
  SetAllUsage(state.settings.Usage, false);
  state.settings.Usage.DoNewPlayers = true;
  state.settings.Usage.DoAvgKill = true;
  state.settings.Usage.DoAllPoints = true;
  ASSERT_TRUE(dialog::RunUsagePass(state));
  EXPECT_EQ(UsageText(), WithCrLf(std::string(kDialogHead) +
                                  "Since 06/07/01:\n"
                                  "   New Players:\t3\n"
                                  "Total Points:\t11\n"
                                  "Avg Kill:\t\t---\n"));
}

TEST_F(DialogUsageTest, UsageFileThatCannotBeCreatedIsShown) {
  FillZone();
  testing::MakeFolder(dir / "Usage.txt");
  EXPECT_FALSE(dialog::RunUsagePass(state));
  EXPECT_EQ(host.calls.back(), "message Unable to open output file Usage.txt.|Error|error");
  // The caption for writing is set only after the file has been opened, so a failure must not
  // leave it among the calls.
  for (const std::string& call : host.calls)
    EXPECT_NE(call, "caption Rankmere: Writing Usage.txt ...");
}

}  // namespace
}  // namespace zs
