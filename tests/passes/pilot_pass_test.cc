/*
 * Runs the pilot pass of both front ends against fakes and compares everything it shows or writes.
 * The console tests tally score records held in a vector, gather the lists and check their rows.
 * They also run the whole pass and compare its echoed trail as one string. The dialog tests encode
 * records into an in-memory score.dat and check rows, captions, bar positions, message boxes and
 * report files. In both, pilots, squads and settings must be in the state before the pass runs,
 * and the recorders keep calls in order, so a list built out of turn fails.
 */
#include "core/passes/pilot_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/passes/squad_pass.h"
#include "core/passes/usage_pass.h"
#include "tests/support/console_passes.h"
#include "tests/support/fakes.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

using K = StatKind;
using testing::FileExists;
using testing::ReadFile;
using testing::TempDir;

constexpr int64_t kNow = 994498241;  // Sat Jul 07 09:30:41 2001 UTC

// Sets just the fields these tests depend on and leaves the rest at their defaults. Callers pass
// squad 0 for a pilot whose squad column should come out empty.
PilotRecord Pilot(uint32_t id, uint32_t squad, const std::string& name) {
  PilotRecord pilot;
  pilot.UserID = id;
  pilot.SquadID = squad;
  pilot.Name = NameText(std::string_view(name));
  return pilot;
}

SquadRecord Squad(uint32_t id, const std::string& name) {
  SquadRecord squad;
  squad.SquadID = id;
  squad.Name = NameText(std::string_view(name));
  return squad;
}

// The defaults let a test about wins give kills alone. The last three arguments are easily
// swapped, as the compiler accepts them in any order: deaths, kill points, flag points.
ScoreRecord Score(uint32_t number, uint32_t score_id, uint32_t user, uint16_t kills,
                  uint16_t deaths = 0, uint32_t kill_points = 0, uint32_t flag_points = 0) {
  return ScoreRecord{number, score_id, user, kills, deaths, kill_points, flag_points};
}

// The rows as "name|squad|value text", best first.
template <typename RowList>
std::vector<std::string> Rows(const RowList& list) {
  // A template because the console tests pass a vector of entries and the dialog tests pass the
  // state's own top list. An empty squad shows as two bars in a row, as in "Bob||5".
  std::vector<std::string> rows;
  for (const RankedEntry& row : list) {
    std::string text(row.Name.view());
    text += "|";
    text += row.Squad.view();
    text += "|";
    text += row.ValueText.view();
    rows.push_back(text);
  }
  return rows;
}

bool Lists(const std::vector<RankedEntry>& list, std::string_view name) {
  for (const RankedEntry& row : list)
    if (row.Name == name) return true;
  return false;
}

class ConsolePilotPassTest : public ::testing::Test {
 protected:
  // Values that a test doesn't override: the lists hold up to 10 rows of score ID 3, and the
  // grouped page is off so that only the tests about it write it.
  ConsolePilotPassTest() {
    // The trailing slash matters: the tests expect each report's name to be this text followed
    // directly by the file stem.
    state.settings.Output.Directory = dir.path() + "/";
    state.settings.Output.HTMLGroup = false;
    state.settings.General.MinKills = 1;
    state.settings.General.TopX = 10;
    state.current_score_id = 3;
  }

  void Put(const ScoreRecord& score) { scores.push_back(score); }

  // The list of `kind` of state.current_score_id, as a run gathers it from the records put.
  std::vector<std::string> Collect(StatKind kind) {
    // The records are tallied anew on each call, so a test may change TopX between two calls and
    // the second list follows the new limit.
    testing::TallyScores(state, scores);
    console::ScoreIdLists lists = testing::GatherLists(state);
    return Rows(testing::RowsOf(state, lists, kind));
  }

  TempDir dir;
  testing::RecordingReporter reporter;
  testing::FixedClock clock{kNow};
  // Members are constructed in the order declared, so the reporter and the clock must stay above
  // the state that is built from them.
  ConsoleState state{reporter, clock};
  std::vector<ScoreRecord> scores;  // in the order read
};

TEST_F(ConsolePilotPassTest, ListsTheScoreIdsRecordsOfKnownPilotsTiesByRecordNumber) {
  state.tables.Squads.Put(1, Squad(1, "Red"));
  state.tables.Pilots.Put(1, Pilot(1, 1, "Ann"));
  state.tables.Pilots.Put(2, Pilot(2, 9, "Bob"));  // squad 9 is not loaded
  state.tables.Pilots.Put(3, Pilot(3, 1, "Cy"));
  // Put out of slot order: the list follows the slots, not the order of loading.
  Put(Score(40, 3, 3, 5));
  Put(Score(7, 3, 2, 5));
  Put(Score(20, 3, 1, 8));
  Put(Score(60, 3, 1, 1));   // Ann's second record under the score ID
  Put(Score(1, 4, 3, 99));   // another score ID
  Put(Score(2, 3, 77, 99));  // no such pilot

  // Bob and Cy tie at 5 kills. Bob's record number 7 goes before Cy's 40, although Cy's record was
  // put first. Either 99-kill record would lead the list if the score ID or the pilot were not
  // checked.
  EXPECT_EQ(Collect(K::PilotWins),
            (std::vector<std::string>{"Ann|Red|8", "Bob||5", "Cy|Red|5", "Ann|Red|1"}));

  // The cut now falls inside the tie at 5 kills: Bob stays and Cy goes, so the tie rule decides
  // who is listed and not just the order.
  state.settings.General.TopX = 2;
  EXPECT_EQ(Collect(K::PilotWins), (std::vector<std::string>{"Ann|Red|8", "Bob||5"}));
  state.settings.General.TopX = 0;
  EXPECT_EQ(Collect(K::PilotWins), std::vector<std::string>{});
}

TEST_F(ConsolePilotPassTest, ManyEntriesForAShortListKeepTheStablySortedCut) {
  // Far more entries than rows, with many ties: the list is the best TopX in (value, slot)
  // order, whatever the order of loading.
  std::mt19937 random(5);
  // Five pilots, so that the row shows which of two tied records was kept.
  auto name = [](uint32_t id) {
    std::string text = "P";
    text += std::to_string(id);
    return text;
  };
  for (uint32_t id = 1; id <= 5; ++id) state.tables.Pilots.Put(id, Pilot(id, 0, name(id)));
  struct Entry {
    // Negated so that one ascending comparison puts more kills first and, among equals, the lower
    // record number first.
    int negative_kills;
    uint32_t number, user;
    bool operator<(const Entry& o) const {
      return std::tie(negative_kills, number) < std::tie(o.negative_kills, o.number);
    }
  };
  std::vector<Entry> model;
  for (uint32_t n = 1; n <= 3000; ++n) {
    // 3001 is prime and 7919 is not a multiple of it, so n from 1 to 3000 gives each number from 1
    // to 3000 once, in scattered order: n = 1 gives 1917 and n = 2 gives 833. No record has the
    // number of another.
    const uint32_t number = (n * 7919) % 3001;
    // Only 40 values for 3000 records, about 75 records to a value, so a cut is likely to fall
    // among ties.
    const uint16_t kills = static_cast<uint16_t>(random() % 40);
    const uint32_t user = number % 5 + 1;
    Put(Score(number, 3, user, kills));
    model.push_back(Entry{-kills, number, user});
  }
  std::sort(model.begin(), model.end());
  // 5000 is more than the 3000 records, so the expected list then holds them all. That includes
  // those with 0 kills, which the wins list takes even though MinKills is 1 here.
  for (uint32_t top_x : {1u, 7u, 100u, 5000u}) {
    SCOPED_TRACE(top_x);
    state.settings.General.TopX = top_x;
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::min<size_t>(top_x, model.size()); ++i)
      expected.push_back(name(model[i].user) + "||" + std::to_string(-model[i].negative_kills));
    EXPECT_EQ(Collect(K::PilotWins), expected);
  }
}

TEST_F(ConsolePilotPassTest, MinKillsZeroStillKeepsKilllessPilotsOutOfThePerKillLists) {
  state.settings.General.MinKills = 0;
  state.tables.Pilots.Put(1, Pilot(1, 0, "Idle"));
  state.tables.Pilots.Put(2, Pilot(2, 0, "Busy"));
  // Idle has no kills but 4 deaths and 7 flag points. Busy has one kill worth 10 points, no deaths
  // and no flag points. Each therefore has a zero in some list that must still show it.
  Put(Score(1, 3, 1, 0, 4, 0, 7));
  Put(Score(2, 3, 2, 1, 0, 10, 0));
  testing::TallyScores(state, scores);
  console::ScoreIdLists lists = testing::GatherLists(state);
  for (StatKind kind : kConsolePilotOrder) {
    const std::vector<RankedEntry> rows = testing::RowsOf(state, lists, kind);
    // These three statistics need at least one kill, whatever MinKills says. In the other lists a
    // zero is an ordinary value and the pilot stays.
    const bool per_kill =
        kind == K::PilotAvgKill || kind == K::PilotRatio || kind == K::PilotRating;
    EXPECT_EQ(Lists(rows, "Idle"), !per_kill) << Stat(kind).console_stem;
    EXPECT_TRUE(Lists(rows, "Busy")) << Stat(kind).console_stem;
  }
}

TEST_F(ConsolePilotPassTest, ValueTextsAreComposedPerStatistic) {
  state.tables.Pilots.Put(1, Pilot(1, 0, "Ann"));
  state.tables.Pilots.Put(2, Pilot(2, 0, "Bob"));
  Put(Score(1, 3, 1, 3, 2, 1000));
  Put(Score(2, 3, 2, 12, 0, 88));
  // Ann's 3 kills to 2 deaths give 1.500. Bob has no deaths to divide by, so his ratio shows as
  // dashes, and he still ranks above every finite ratio here.
  EXPECT_EQ(Collect(K::PilotRatio), (std::vector<std::string>{"Bob||--- (12/0)", "Ann||1.500 (3/2)"}));
  // Kill points per kill, to one decimal: 1000 / 3 is 333.3 and 88 / 12 is 7.3. The order is the
  // reverse of the ratio list's, so each list must rank by its own value.
  EXPECT_EQ(Collect(K::PilotAvgKill), (std::vector<std::string>{"Ann||333.3", "Bob||7.3"}));
  // The buffer is left empty and back at whole numbers for the messages that follow.
  EXPECT_EQ(reporter.Message().Text(), "");
  EXPECT_EQ(reporter.Message().Digits(), 0);
}

// The console trail of a pass of the wins list alone, in no form, from a score table of Size
// 1000.
std::string WinsTrail(const std::vector<uint32_t>& candidate_slots,
                      const std::vector<uint32_t>& other_slots) {
  // A state and reporter of its own for each call, so the returned trail holds the output of one
  // pass and nothing from an earlier call.
  testing::RecordingReporter reporter;
  testing::FixedClock clock{kNow};
  ConsoleState state{reporter, clock};
  state.current_score_id = 3;
  state.settings.General.TopX = 5;  // most offers do not enter; they still count
  state.settings.Output.HTMLGroup = false;
  ExtractSettings::UserSection& lists = state.settings.User;
  // Each list adds a line to the trail, so all but the wins list are turned off.
  lists.DoTotalPoints = lists.DoFlagPoints = lists.DoKillPoints = lists.DoAvgKill = false;
  lists.DoLosses = lists.DoRatio = lists.DoRating = false;
  state.tables.Pilots.Put(1, Pilot(1, 0, "Ann"));
  std::vector<ScoreRecord> scores;
  // Candidates are one-kill records of pilot 1 under score ID 3. Of the other slots, an odd one
  // fails by its score ID, 4, and an even one by its pilot, 2, who is not in the table.
  for (uint32_t slot : candidate_slots) scores.push_back(Score(slot, 3, 1, 1));
  // Records that are not offered: another score ID and a missing pilot.
  for (uint32_t slot : other_slots)
    scores.push_back(Score(slot, slot % 2 ? 4 : 3, slot % 2 ? 1 : 2, 1));
  testing::RunPilotPass(state, scores);
  return reporter.echoed;
}

TEST(ConsolePilotProgressTest, ADotPerTenthOfTheTableWhileRecordsAreOffered) {
  std::vector<uint32_t> all(1000);
  for (uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  EXPECT_EQ(WinsTrail(all, {}), "Filtering pilot wins .......... Done\n");

  // Slots 0 to 99 are offered. The other slots reach into all nine later tenths, up to 999, yet
  // must add no dot, since progress follows the records offered and not those passed over.
  std::vector<uint32_t> first_tenth(all.begin(), all.begin() + 100);
  EXPECT_EQ(WinsTrail(first_tenth, {101, 200, 300, 400, 500, 600, 701, 800, 901, 999}),
            "Filtering pilot wins . Done\n");
  // One dot appears even when there are no records at all.
  EXPECT_EQ(WinsTrail({}, {}), "Filtering pilot wins . Done\n");
}

TEST_F(ConsolePilotPassTest, WholePassWritesEveryFormOfEveryListInBuildOrder) {
  state.settings.Output.Text = true;
  state.settings.Output.HTML = true;
  state.settings.Output.HTMLGroup = true;
  state.tables.Pilots.Put(1, Pilot(1, 0, "Ann"));
  state.tables.Pilots.Put(2, Pilot(2, 0, "Bob"));
  state.tables.Pilots.Put(3, Pilot(3, 0, "Cy"));
  Put(Score(1, 3, 1, 3, 2, 100, 5));
  Put(Score(2, 3, 2, 4, 1, 200, 6));
  Put(Score(3, 3, 3, 5, 0, 300, 7));

  testing::RunPilotPass(state, scores);

  // The texts that identify one list in the trail. They differ for the same statistic, as with
  // "avg kill points", "AvgKill" and "Average Kill", so none can be derived from another.
  struct Built {
    const char* filtering;
    const char* stem;
    const char* display;
  };
  const Built order[] = {
      {"Filtering pilot total points .", "TotPts", "Total Points"},
      {"Filtering pilot flag points .", "FlagPts", "Flag Points"},
      {"Filtering pilot kill points .", "KillPts", "Kill Points"},
      {"Filtering pilot avg kill points .", "AvgKill", "Average Kill"},
      {"Filtering pilot wins .", "Wins", "Wins"},
      {"Filtering pilot losses .", "Losses", "Losses"},
      {"Filtering pilot ratio .", "Ratio", "Ratio"},
      {"Filtering pilot rating .", "Rating", "Rating"},
  };
  std::string expected;
  const std::string prefix = dir.path() + "/";
  for (const Built& b : order) {
    // Three rows: one dot, after the third.
    expected += b.filtering;
    expected += " Done\n";
    // The 3 that ends each file name is the current score ID.
    expected += "Writing '" + prefix + b.stem;
    expected += "3.txt' .. Done\n";
    expected += "Writing '" + prefix + b.stem;
    expected += "3.html' .. Done\n";
    expected += "Writing ";
    expected += b.display;
    expected += " to group .. Done\n";
    std::string stem = prefix + b.stem;
    EXPECT_TRUE(FileExists(stem + "3.txt")) << stem;
    EXPECT_TRUE(FileExists(stem + "3.html")) << stem;
  }
  // One exact comparison covers the order of the lists, the order of the forms within each list,
  // and the absence of any other output, such as a line for the grouped page itself.
  EXPECT_EQ(reporter.echoed, expected);
  EXPECT_TRUE(FileExists(prefix + "PilotStats3.html"));
  EXPECT_EQ(state.top_list.Count(), 0u);
}

TEST_F(ConsolePilotPassTest, AGroupPageThatCannotBeOpenedEndsTheRun) {
  state.settings.Output.HTMLGroup = true;
  // This subdirectory is never created, so the grouped page can't be opened.
  state.settings.Output.Directory = dir.path() + "/missing/";
  state.tables.Pilots.Put(1, Pilot(1, 0, "Ann"));
  Put(Score(1, 3, 1, 3));
  try {
    // The fatal error arrives here as an exception. If the pass returns instead, the next line
    // reports the failure; without it the test would pass without having checked anything.
    testing::RunPilotPass(state, scores);
    ADD_FAILURE() << "the pass went on";
  } catch (const testing::FatalErrorCalled& fatal) {
    EXPECT_EQ(fatal.text, "Unable to open file for group HTML output");
  }
}

class DialogPilotPassTest : public ::testing::Test {
 protected:
  DialogPilotPassTest() {
    // The dialog state takes the score ID from its settings, where the console fixture sets
    // current_score_id on the state.
    state.settings.General.ScoreID = 3;
    state.settings.General.MinKills = 1;
    state.settings.General.TopX = 10;
    state.settings.Output.HTMLGroup = false;
    state.Squads.Put(1, Squad(1, "Red"));
    state.Pilots.Put(1, Pilot(1, 1, "Ann"));
    state.Pilots.Put(2, Pilot(2, 9, "Bob"));  // squad 9 is not loaded
    state.Pilots.Put(3, Pilot(3, 1, "Cy"));
  }
  // Replaces the whole score file with the records encoded back to back. The tail is added as raw
  // bytes, which lets a test end the file with something that is not a record. Until this is
  // called there is no score.dat at all.
  void SetScores(const std::vector<ScoreRecord>& scores, const std::string& tail = "") {
    std::string bytes;
    for (const ScoreRecord& score : scores) bytes += EncodeScoreRecord(score);
    files.dat_files["score.dat"] = bytes + tail;
  }

  void AllForms() {
    state.settings.Output.Text = true;
    state.settings.Output.HTML = true;
    state.settings.Output.HTMLGroup = true;
  }

  // No list report, no section of the grouped page, and no list left over.
  void ExpectNoListWritten() {
    for (const char* name : {"TopPts", "KillPts", "FlagPts", "Wins", "Losses", "Ratio",
                             "AvgKill", "Rating"}) {
      const std::string file = name;
      EXPECT_FALSE(FileExists(file + ".txt")) << file;
      EXPECT_FALSE(FileExists(file + ".html")) << file;
    }
    // The grouped page itself may have been written; what must be missing is a section heading in
    // it.
    EXPECT_EQ(ReadFile("stats_pilot.html").find("<H3>"), std::string::npos);
    EXPECT_EQ(state.top_list.Count(), 0u);
  }

  TempDir dir;
  // The dialog reports are looked up by bare file name, so the tests work inside the temporary
  // directory. Declared after dir, this is destroyed before it.
  testing::ScopedCurrentDirectory current_dir{dir.path()};
  testing::RecordingHost host;
  testing::FixedClock clock{kNow};
  testing::MemoryDialogFiles files;
  DialogState state{host, clock, files};
};

TEST_F(DialogPilotPassTest, CollectsInFileOrderWithTheBarFollowingTheBytesRead) {
  // Another score ID, a missing pilot, and Ann twice; same record numbers are all offered.
  SetScores({Score(1, 4, 3, 99), Score(7, 3, 2, 5), Score(7, 3, 1, 8), Score(2, 3, 77, 99),
             Score(3, 3, 3, 5), Score(9, 3, 1, 1)});
  FileResult<std::unique_ptr<DatFile>> opened = files.OpenForReading("score.dat");
  ASSERT_TRUE(opened.ok());
  std::unique_ptr<DatFile> file = std::move(opened.value());

  EXPECT_TRUE(dialog::CollectPilotList(state, *file, K::PilotWins));
  // Bob and Cy tie at 5 kills and keep the order of the file. By record number Cy's 3 would go
  // before Bob's 7. A pilot without a loaded squad shows a single space here, where the console
  // list shows nothing.
  EXPECT_EQ(Rows(state.top_list),
            (std::vector<std::string>{"Ann|Red|8", "Bob| |5", "Cy|Red|5", "Ann|Red|1"}));
  EXPECT_EQ(host.calls.front(), "caption Rankmere: Filtering Most Wins ...");
  // Six records, so the bar shows 100 * n / 6 rounded down after the nth: 16, 33, 50 and so on.
  // Records that are skipped move it too, because it follows the bytes read.
  EXPECT_EQ(host.bars, (std::vector<int>{0, 16, 33, 50, 66, 83, 100}));
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(DialogPilotPassTest, BuildsWritesAndClearsEachListInItsOwnOrder) {
  AllForms();
  SetScores({Score(1, 3, 1, 3, 2, 100, 5), Score(2, 3, 2, 4, 1, 200, 6),
             Score(3, 3, 3, 5, 4, 300, 7)});

  EXPECT_TRUE(dialog::RunPilotPass(state));

  struct Built {
    const char* filtering;
    const char* file;
    const char* display;
  };
  // Not the console's order: kill points come before flag points, and the average follows the
  // ratio. The total points file is also named differently, TopPts where the console writes
  // TotPts.
  const Built order[] = {
      {"Total Points", "TopPts", "Total Points"}, {"Kill Points", "KillPts", "Kill Points"},
      {"Flag Points", "FlagPts", "Flag Points"},  {"Most Wins", "Wins", "Wins"},
      {"Most Losses", "Losses", "Losses"},        {"Ratio", "Ratio", "Ratio"},
      {"Avg Kills", "AvgKill", "Average Kill"},   {"Rating", "Rating", "Rating"},
  };
  std::vector<std::string> expected;
  for (const Built& b : order) {
    std::string filtering = "Rankmere: Filtering ";
    filtering += b.filtering;
    expected.push_back(filtering + " ...");
    std::string file = b.file;
    expected.push_back("Rankmere: Writing " + file + ".txt ...");
    expected.push_back("Rankmere: Writing " + file + ".html ...");
    std::string display = b.display;
    expected.push_back("Rankmere: Writing " + display + " to group ...");
    EXPECT_TRUE(FileExists(file + ".txt")) << file;
    EXPECT_TRUE(FileExists(file + ".html")) << file;
  }
  // Four captions for each of the eight lists, 32 in all: one for filtering, then one each for the
  // text, HTML and grouped forms.
  EXPECT_EQ(host.Captions(), expected);
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_TRUE(FileExists("stats_pilot.html"));
  EXPECT_EQ(state.top_list.Count(), 0u);
  // The value texts reach the reports: Bob, 4 kills to 1 death, leads the ratio list.
  std::string bob_row = "   1\tBob";
  // Name and squad are padded to 24 columns: "Bob" and 21 spaces, then a blank squad of 24. Bob's
  // 4.000 leads Ann's 3/2 = 1.500 and Cy's 5/4 = 1.250.
  bob_row += std::string(21, ' ') + "\t" + std::string(24, ' ') + "\t4.000\t(4/1)\r\n";
  EXPECT_NE(ReadFile("Ratio.txt").find(bob_row), std::string::npos);
}

TEST_F(DialogPilotPassTest, MalformedScoreFileSpoilsEveryListButNotThePass) {
  AllForms();
  // One sound record comes before the ten stray bytes, so a list collected up to the error would
  // not be empty. It must be dropped, not written.
  SetScores({Score(1, 3, 1, 3)}, std::string(10, 'x'));

  EXPECT_TRUE(dialog::RunPilotPass(state));

  // One box for each of the eight lists, while the pass still returns true.
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>(8, "Malformed score record|Data Error|error"));
  ExpectNoListWritten();
}

// The passes of an extraction share one reading of the score file; each pass that uses it shows
// the bar and the boxes of a reading of its own, as when each read the file itself.
TEST_F(DialogPilotPassTest, ThePassesReadTheScoreFileOnceAndEachShowsTheRead) {
  struct Case {
    const char* tail;
    std::vector<std::string> messages;
  };
  const std::string malformed = "Malformed score record|Data Error|error";
  const Case cases[] = {
      {"", {}},
      // Each pilot list and the squad pass show the box; the squad pass then ends the run.
      {"xxxxxxxxxx", std::vector<std::string>(9, malformed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("tail ") + c.tail);
    host.calls.clear();
    host.bars.clear();
    files.bytes_read.clear();
    // Drops the reading shared by the passes of the previous case, so that this case reads its own
    // score.dat and the byte count below starts afresh.
    state.scores.reset();
    state.settings.Output.Text = true;
    state.settings.Usage.DoAllKills = true;
    std::vector<ScoreRecord> scores;
    for (uint32_t i = 0; i < 40; ++i) scores.push_back(Score(i, 3 + i % 2, 1 + i % 3, i % 7));
    SetScores(scores, c.tail);

    // The && stops at the first pass that fails. With the malformed tail the pilot pass returns
    // true after 8 boxes and the squad pass fails after the ninth, so the usage pass doesn't run.
    const bool sound = dialog::RunPilotPass(state) && dialog::RunSquadPass(state) &&
                       dialog::RunUsagePass(state);

    EXPECT_EQ(sound, c.messages.empty());
    EXPECT_EQ(host.Messages(), c.messages);
    // Equal to the file's size, tail included, and not a multiple of it: the bytes were read once
    // for all the passes.
    EXPECT_EQ(files.bytes_read["score.dat"], files.dat_files["score.dat"].size());
    // After each caption of a pass that reads, the bar moves as the first reading moved it.
    std::set<std::string> reading_captions = {"caption Rankmere: Computing Squad Stats ...",
                                              "caption Rankmere: Filtering Score Database ..."};
    for (StatKind kind : kDialogPilotOrder)
      reading_captions.insert("caption " + std::string(Stat(kind).dialog_caption));
    std::vector<std::vector<std::string>> readings;
    bool in_reading = false;
    for (const std::string& call : host.calls) {
      if (call.starts_with("caption ")) {
        // A caption that is not in the set, such as that of a report being written, closes the
        // current group. Calls made while writing are thus not counted as part of a reading.
        in_reading = reading_captions.count(call) != 0;
        if (in_reading) readings.emplace_back();
      } else if (in_reading) {
        readings.back().push_back(call);
      }
    }
    // Eight pilot lists, the squad pass and the usage pass make 10; the malformed case ends before
    // the usage pass, which leaves 9.
    ASSERT_EQ(readings.size(), c.messages.empty() ? 10u : 9u);
    for (const std::vector<std::string>& reading : readings) {
      EXPECT_EQ(reading, readings.front());
      EXPECT_EQ(reading.front(), "bar 0");
    }
  }
}

// Unlike a malformed file, a failing one is not read again for each list: that would ask the
// failing device again and show the same box eight times.
TEST_F(DialogPilotPassTest, AFailedReadIsShownOnceAndEndsThePassWithoutItsLists) {
  AllForms();
  SetScores({Score(1, 3, 1, 3), Score(2, 3, 2, 4)});
  // The fault lies three bytes into the second record. The first has been read whole by then, and
  // still no list may be written from it.
  files.read_faults["score.dat"] =
      testing::ReadFault{kScoreRecordSize + 3, FileCause::kDeviceFailure};

  EXPECT_FALSE(dialog::RunPilotPass(state));

  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"Can't open file score.dat, error = 10|Error|warning"});
  // The pass stops at its first list, so no later list's caption appears.
  EXPECT_EQ(host.Captions(), std::vector<std::string>{"Rankmere: Filtering Total Points ..."});
  ExpectNoListWritten();
}

TEST_F(DialogPilotPassTest, EmptyScoreFileWritesEmptyLists) {
  state.settings.Output.Text = true;
  // The flags are positional, and the fifth is the wins list, the only one turned on. The checks
  // below rely on this: Wins.txt is written and TopPts.txt is not.
  state.settings.User = ExtractSettings::UserSection{false, false, false, false, true, false,
                                                     false, false};
  SetScores({});
  EXPECT_TRUE(dialog::RunPilotPass(state));
  // The limit of 10, then the number of rows listed in brackets, here 0. An empty list still gets
  // its report.
  EXPECT_NE(ReadFile("Wins.txt").find("Top list:\t10 (0)\r\n"), std::string::npos);
  EXPECT_FALSE(FileExists("TopPts.txt"));
}

TEST_F(DialogPilotPassTest, UnopenableScoreFileOrGroupPageFailsThePass) {
  AllForms();
  // SetScores has not been called yet, so the score file doesn't exist.
  EXPECT_FALSE(dialog::RunPilotPass(state));
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"File not found: score.dat|Error|warning"});
  // A missing score file must end the pass before the grouped page is created, so that no page is
  // left behind.
  EXPECT_FALSE(FileExists("stats_pilot.html"));

  // Clears the first half's box, so that the messages compared below come from the second run
  // alone.
  host.calls.clear();
  SetScores({Score(1, 3, 1, 3)});
  files.refused.insert("stats_pilot.html");
  EXPECT_FALSE(dialog::RunPilotPass(state));
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"Access denied: stats_pilot.html|Error|warning"});
  // A refused grouped page ends the pass before the first list is written, even though the text
  // form was asked for and could have been written.
  EXPECT_FALSE(FileExists("TopPts.txt"));
}

}  // namespace
}  // namespace zs
