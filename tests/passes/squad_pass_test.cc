/*
 * Checks how squad totals, ranked lists and output files are made from score records, first for
 * the console pass and then for the dialog pass. A console test fills the tables in its state,
 * tallies the scores, gathers the lists of a score ID and only then echoes or writes, so the
 * echoed text shows both the order of the work and its progress. A dialog test stores encoded
 * score bytes in an in-memory file, and the pass adds them to the squads held in the state,
 * reporting through captions, a bar and messages. Tables, scores and settings must be in place
 * before a run starts, because the passes read them from the state.
 */
#include "core/passes/squad_pass.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/passes/score_tally.h"
#include "tests/support/console_passes.h"
#include "tests/support/fakes.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

using K = StatKind;
using testing::FileExists;
using testing::ReadFile;
using testing::TempDir;
using testing::WithCrLf;

constexpr int64_t kNow = 994498241;  // Sat Jul 07 09:30:41 2001 UTC

// Sets just the two IDs that tie a score to a squad: a score names a user, and that pilot's
// SquadID names the squad the score is added to. Other fields keep their defaults.
PilotRecord Pilot(uint32_t id, uint32_t squad) {
  PilotRecord pilot;
  pilot.UserID = id;
  pilot.SquadID = squad;
  return pilot;
}

// The figures default to zero because the console tests get them by tallying. Dialog tests pass a
// member count, since that pass takes the count already in the squad and adds only the scores.
SquadRecord Squad(uint32_t id, const std::string& name, uint32_t members = 0, uint64_t kills = 0,
                  uint64_t deaths = 0, double kill_points = 0) {
  SquadRecord squad;
  squad.SquadID = id;
  squad.Name = NameText(std::string_view(name));
  squad.MemberCount = members;
  squad.TotalKills = kills;
  squad.TotalDeaths = deaths;
  squad.TotalKillPoints = kill_points;
  return squad;
}

// The values fill the record by position, so this order must match the order of the fields in
// ScoreRecord. Kills and deaths are 16 bits wide, which is why a test that needs a larger total
// spreads it over several records.
ScoreRecord Score(uint32_t number, uint32_t score_id, uint32_t user, uint16_t kills,
                  uint16_t deaths = 0, uint32_t kill_points = 0, uint32_t flag_points = 0) {
  return ScoreRecord{number, score_id, user, kills, deaths, kill_points, flag_points};
}

// "M<members> K<kills> D<deaths> KP<kill points> FP<flag points>"
std::string Figures(const SquadRecord* squad) {
  // A squad that was not found gives a readable mismatch in the test output instead of a null
  // dereference.
  if (squad == nullptr) return "missing";
  char text[160];
  std::snprintf(text, sizeof text, "M%" PRIu32 " K%" PRIu64 " D%" PRIu64 " KP%.1f FP%.1f",
                squad->MemberCount, squad->TotalKills, squad->TotalDeaths, squad->TotalKillPoints,
                squad->TotalFlagPoints);
  return text;
}

// The rows as "name|value text", best first.
template <typename RowList>
std::vector<std::string> Rows(const RowList& list) {
  // Comparing the rendered value text pins the formatting along with the order, for example
  // "5.000" for 20 kills to 4 deaths.
  std::vector<std::string> rows;
  for (const RankedEntry& row : list) {
    std::string text(row.Name.view());
    text += "|";
    text += row.ValueText.view();
    rows.push_back(text);
  }
  return rows;
}

// The lines of `echoed` that tell of filtering a list.
std::string FilteringLines(const std::string& echoed) {
  std::string lines;
  for (size_t start = 0; start < echoed.size();) {
    size_t end = echoed.find('\n', start);
    // Moves past the newline, so a kept line retains it. A last line without a newline runs to the
    // end of the text, which also makes the loop stop.
    end = end == std::string::npos ? echoed.size() : end + 1;
    const std::string_view line(echoed.data() + start, end - start);
    if (line.starts_with("Filtering ")) lines += line;
    start = end;
  }
  return lines;
}

// Sets the switches by position in the order of the fields array. A list shorter than eight leaves
// the remaining switches as they were, and a longer one would run past the array, so callers pass
// exactly eight.
void OnlySquadLists(ExtractSettings& settings, std::initializer_list<bool> switches) {
  bool* const fields[] = {&settings.Squad.DoTotalPoints, &settings.Squad.DoAvgPoints,
                          &settings.Squad.DoAvgKill,     &settings.Squad.DoWins,
                          &settings.Squad.DoLosses,      &settings.Squad.DoRatio,
                          &settings.Squad.DoRating,      &settings.Squad.DoMembers};
  size_t i = 0;
  for (bool on : switches) *fields[i++] = on;
}

// Holds a console state with score ID 3 current, no lower bounds on kills or members and room for
// ten rows, so a test sets only the limits it is about. Scores stay in a separate vector until a
// tally or a pass reads them.
class ConsoleSquadPassTest : public ::testing::Test {
 protected:
  ConsoleSquadPassTest() {
    // The slash is part of the setting: the expected paths are the directory text followed
    // directly by the file name.
    state.settings.Output.Directory = dir.path() + "/";
    state.settings.Output.HTMLGroup = false;
    state.settings.General.MinKills = 0;
    state.settings.General.TopX = 10;
    state.settings.Squad.MinMembers = 0;
    state.current_score_id = 3;
  }

  // Overloads on the record type let a test list its input in one style. Squads and pilots are
  // stored under their own ID, while scores are appended, so their order in the test is the order
  // read.
  void Put(const ScoreRecord& score) { scores.push_back(score); }
  void Put(const SquadRecord& squad) { state.tables.Squads.Put(squad.SquadID, squad); }
  void Put(const PilotRecord& pilot) { state.tables.Pilots.Put(pilot.UserID, pilot); }
  // The squad of `id` as `tally` figures it.
  std::string Tallied(const console::SquadTally& tally, uint32_t id) {
    // The tally is addressed by the squad's place in the table, not by its ID, so the ID is
    // translated first. An ID that is not loaded has no place and ends here.
    const size_t place = state.tables.Squads.IndexOf(id);
    if (place == IdTable<SquadRecord>::kNotFound) return "missing";
    const SquadRecord squad = tally.squads.At(state, place);
    return Figures(&squad);
  }

  // The list of `kind` of state.current_score_id as a run gathers it from what was put, after
  // a pass of that list alone in no form, which echoes as a run does.
  std::vector<std::string> Collect(StatKind kind) {
    // The whole section is copied and put back at the end, so a test can collect several kinds in
    // turn without one call's switches leaking into the next.
    const ExtractSettings::SquadSection every_list = state.settings.Squad;
    OnlySquadList(kind);
    // Tallying again on a later call does not double the figures: the test that collects wins
    // twice expects 20 both times.
    testing::TallyScores(state, scores);
    console::ScoreIdLists lists = testing::GatherLists(state);
    // The rows are read before the pass is handed the lists, so the result does not depend on what
    // the pass does with them. The pass runs for its echo, which tests check through the reporter.
    const std::vector<std::string> rows = Rows(testing::RowsOf(state, lists, kind));
    console::RunSquadPass(state, *lists.squads);
    state.settings.Squad = every_list;
    return rows;
  }
  void OnlySquadList(StatKind kind) {
    // Must stay in the same sequence as the fields in OnlySquadLists, because a kind is turned
    // into a switch purely by its position. SquadWins, for example, matches at index 3 and sets
    // DoWins.
    const StatKind order[] = {K::SquadTotalPoints, K::SquadAvgPoints, K::SquadAvgKill,
                              K::SquadWins,        K::SquadLosses,    K::SquadRatio,
                              K::SquadRating,      K::SquadMembers};
    OnlySquadLists(state.settings, {order[0] == kind, order[1] == kind, order[2] == kind,
                                    order[3] == kind, order[4] == kind, order[5] == kind,
                                    order[6] == kind, order[7] == kind});
  }
  // `count` pilots from `first_id` on, members of squad `squad`.
  void PutMembers(uint32_t squad, uint32_t first_id, uint32_t count) {
    // The range is half open: PutMembers(3, 1, 5) puts pilots 1 to 5. Reusing a pilot ID would
    // move that pilot to the new squad, so tests hand out ranges that do not overlap.
    for (uint32_t id = first_id; id < first_id + count; ++id) Put(Pilot(id, squad));
  }

  TempDir dir;
  testing::RecordingReporter reporter;
  // The state is constructed from the reporter and the clock, so both must be declared before it.
  testing::FixedClock clock{kNow};
  ConsoleState state{reporter, clock};
  std::vector<ScoreRecord> scores;  // in the order read
};

// Members come from the pilot table and scores from the records, so the two can differ: Red has
// three members although only two of them have a score.
TEST_F(ConsoleSquadPassTest, EachPassSumsOnlyItsScoreIdAndCountsEveryPilotAsMember) {
  Put(Squad(4, "Empty"));
  Put(Squad(2, "Blue"));
  Put(Squad(1, "Red"));
  Put(Pilot(1, 1));
  Put(Pilot(2, 1));
  Put(Pilot(3, 2));
  Put(Pilot(4, 1));  // no score at all: still a member
  Put(Pilot(5, 9));  // squad 9 is not loaded
  Put(Pilot(6, 2));
  // For Red under score ID 3 this record and the next give 4 + 6 = 10 kills, 2 + 6 = 8 deaths and
  // 300 + 500 = 800 kill points. The record after them belongs to score ID 7 and must stay out.
  Put(Score(0, 3, 1, 4, 2, 300, 100));
  Put(Score(1, 3, 2, 6, 6, 500, 0));
  Put(Score(2, 7, 1, 9, 9, 999, 999));
  Put(Score(3, 3, 3, 5, 1, 100, 10));
  // The largest 16- and 32-bit fields are added as unsigned numbers.
  Put(Score(4, 3, 6, 65535, 65535, 4294967295u, 4294967295u));
  Put(Score(5, 3, 5, 50, 50, 5000, 5000));  // pilot without squad
  Put(Score(6, 3, 77, 50, 50, 5000, 5000));  // no such pilot
  Put(Score(8, 7, 6, 2, 3, 40, 4));

  testing::TallyScores(state, scores);
  // Take hands out the score IDs in the order given here, so the first call yields 3 and the
  // second 7.
  console::ListGatherer gatherer(state, {3, 7}, false);
  const console::ScoreIdLists three_lists = gatherer.Take();
  const console::SquadTally& three = three_lists.squads->tally;
  console::EchoSquadTally(state, three);
  EXPECT_EQ(Tallied(three, 1), "M3 K10 D8 KP800.0 FP100.0");
  // Pilots 3 and 6 together: 5 + 65535 = 65540 kills and 100 + 4294967295 = 4294967395 kill
  // points. Totals kept in the width of the record fields would wrap, and signed fields would
  // subtract.
  EXPECT_EQ(Tallied(three, 2), "M2 K65540 D65536 KP4294967395.0 FP4294967305.0");
  EXPECT_EQ(Tallied(three, 4), "M0 K0 D0 KP0.0 FP0.0");

  // The next score ID starts from zero: neither members nor scores carry over, and the tally
  // of the score ID before stays as it was.
  const console::ScoreIdLists seven_lists = gatherer.Take();
  const console::SquadTally& seven = seven_lists.squads->tally;
  console::EchoSquadTally(state, seven);
  EXPECT_EQ(Tallied(seven, 1), "M3 K9 D9 KP999.0 FP999.0");
  EXPECT_EQ(Tallied(seven, 2), "M2 K2 D3 KP40.0 FP4.0");
  EXPECT_EQ(Tallied(seven, 4), "M0 K0 D0 KP0.0 FP0.0");
  // Asked again after the second Take, to show that a tally owns its figures and does not share
  // them with the gatherer's next one.
  EXPECT_EQ(Tallied(three, 1), "M3 K10 D8 KP800.0 FP100.0");

  EXPECT_EQ(reporter.echoed, "Compiling squad stats . Done\nCompiling squad stats . Done\n");
}

// With a bound of two members, Beta's 50 kills would lead the wins list if the bound did not
// apply, so its absence there shows the bound at work. The members list takes Beta, and even Zero
// with no members at all.
TEST_F(ConsoleSquadPassTest, ListsFollowSquadIdOnTiesAndMembersIgnoresTheMemberBound) {
  state.settings.Squad.MinMembers = 2;
  state.settings.General.MinKills = 10;
  // Put out of ID order: lists follow the slots.
  Put(Squad(5, "Zero"));
  Put(Squad(3, "Gamma"));
  Put(Squad(2, "Beta"));  // below the member bound
  Put(Squad(1, "Alpha"));
  // Pilots 1 to 5 go to Gamma, 6 to Beta and 7 to 11 to Alpha, so the three scores below, by
  // pilots 1, 6 and 7, give each of these squads one.
  PutMembers(3, 1, 5);
  PutMembers(2, 6, 1);
  PutMembers(1, 7, 5);
  Put(Score(0, 3, 1, 20, 10));
  Put(Score(1, 3, 6, 50, 0));
  Put(Score(2, 3, 7, 20, 4));

  // Both have 20 kills, so the lower squad ID comes first, although Gamma was put earlier.
  EXPECT_EQ(Collect(K::SquadWins), (std::vector<std::string>{"Alpha|20", "Gamma|20"}));
  EXPECT_EQ(Collect(K::SquadRatio), (std::vector<std::string>{"Alpha|5.000", "Gamma|2.000"}));
  EXPECT_EQ(Collect(K::SquadMembers),
            (std::vector<std::string>{"Alpha|5", "Gamma|5", "Beta|1", "Zero|0"}));
  // A squad equal to the last row of a full list stays out.
  state.settings.General.TopX = 1;
  EXPECT_EQ(Collect(K::SquadWins), (std::vector<std::string>{"Alpha|20"}));
  EXPECT_EQ(FilteringLines(reporter.echoed),
            "Filtering squad wins . Done\nFiltering squad ratio . Done\n"
            "Filtering squad members . Done\nFiltering squad wins . Done\n");
  // The pass leaves no text or digits behind in the reporter's message.
  EXPECT_EQ(reporter.Message().Text(), "");
  EXPECT_EQ(reporter.Message().Digits(), 0);
}

// A ratio without deaths cannot be divided, so such squads rank ahead of any finite ratio and
// among themselves by kills: 30/0, then 3/0, then 999999 to 1.
TEST_F(ConsoleSquadPassTest, DeathlessSquadsLeadTheRatioListByKills) {
  Put(Squad(1, "Few"));
  Put(Squad(2, "Sharp"));
  Put(Squad(3, "Many"));
  for (uint32_t id : {1u, 2u, 3u}) Put(Pilot(id, id));
  Put(Score(0, 3, 1, 3, 0));
  // 999999 kills to one death, in records of at most 65535 kills.
  for (uint32_t number = 1; number <= 15; ++number) Put(Score(number, 3, 2, 65535, 0));
  // The fifteen records before this hold 15 × 65535 = 983025 kills, which leaves 16974 here,
  // within 16 bits. The single death makes the ratio finite.
  Put(Score(16, 3, 2, 999999 - 15 * 65535, 1));
  Put(Score(17, 3, 3, 30, 0));
  EXPECT_EQ(Collect(K::SquadRatio),
            (std::vector<std::string>{"Many|--- (30/0)", "Few|--- (3/0)", "Sharp|999999.000"}));
}

// One input and the progress dots it must cause beyond the first dot, which is printed whatever
// the input.
struct TrailCase {
  std::string name;
  // Fills the tables and the score records, in the order read.
  std::function<void(ConsoleState&, std::vector<ScoreRecord>&)> fill;
  std::string dots;  // after "Compiling squad stats ."
};

// The score scan and the member scan share one remembered step, and a dot appears when the step
// changes. The second scan therefore starts from where the first one stopped, not from zero.
TEST(ConsoleSquadProgressTest, AggregationDotsOverScoresThenMembersShareTheLastStep) {
  const auto scores_of_squad_pilot = [](std::vector<ScoreRecord>& scores) {
    for (uint32_t slot = 0; slot < 1000; ++slot) scores.push_back(Score(slot, 3, 1, 1));
  };
  const auto squad_with_pilot_one = [](ConsoleState& s) {
    s.tables.Squads.Put(1, Squad(1, "Red"));
    s.tables.Pilots.Put(1, Pilot(1, 1));
  };
  const auto many_members = [](ConsoleState& s) {
    for (uint32_t slot = 0; slot < 1000; ++slot) s.tables.Pilots.Put(slot, Pilot(slot, 1));
  };
  const TrailCase cases[] = {
      // Four dots from the scores; the one member then steps from 40 back to 0.
      {"every score slot, one member",
       [&](ConsoleState& s, std::vector<ScoreRecord>& scores) {
         squad_with_pilot_one(s);
         scores_of_squad_pilot(scores);
       },
       "....."},
      {"scores that add to no squad",
       [](ConsoleState& s, std::vector<ScoreRecord>& scores) {
         s.tables.Squads.Put(1, Squad(1, "Red"));
         s.tables.Pilots.Put(1, Pilot(1, 9));
         s.tables.Pilots.Put(2, Pilot(2, 1));
         // In turn: another score ID of a member, a pilot without squad, no pilot.
         const uint32_t score_ids[] = {4, 3, 3};
         const uint32_t users[] = {2, 1, 77};
         for (uint32_t slot = 0; slot < 1000; ++slot)
           scores.push_back(Score(slot, score_ids[slot % 3], users[slot % 3], 1));
       },
       ""},
      {"1000 member slots, no scores",
       [&](ConsoleState& s, std::vector<ScoreRecord>&) {
         s.tables.Squads.Put(1, Squad(1, "Red"));
         many_members(s);
       },
       "...."},
      {"both scans",
       [&](ConsoleState& s, std::vector<ScoreRecord>& scores) {
         s.tables.Squads.Put(1, Squad(1, "Red"));
         // Pilot 1 is among these members, so the scores below do count for squad 1. The nine dots
         // are four from the scores, one for the step falling from 40 back to 0, and four from the
         // members.
         many_members(s);
         scores_of_squad_pilot(scores);
       },
       "........."},
  };
  for (const TrailCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RecordingReporter reporter;
    testing::FixedClock clock{kNow};
    // A new state for each case keeps the tables, the tally and the echoed text of one case out of
    // the next.
    ConsoleState state{reporter, clock};
    state.current_score_id = 3;
    std::vector<ScoreRecord> scores;
    c.fill(state, scores);
    testing::TallyScores(state, scores);
    const console::ScoreIdLists lists = testing::GatherLists(state);
    console::EchoSquadTally(state, lists.squads->tally);
    EXPECT_EQ(reporter.echoed, "Compiling squad stats ." + c.dots + " Done\n");
  }
}

TEST_F(ConsoleSquadPassTest, FilteringDotsFollowTheCandidatesOffered) {
  state.settings.Squad.MinMembers = 2;
  state.settings.General.TopX = 5;  // most candidates do not enter; they still count
  // Squads 0 to 99 have two members, the others one; every squad has 7 kills.
  uint32_t pilot = 1;
  for (uint32_t id = 0; id < 1000; ++id) {
    Put(Squad(id, "S"));
    // The score goes to the first pilot of the squad, who is put just below. The tally runs later,
    // in Collect, so putting the score before its pilot is fine.
    Put(Score(id, 3, pilot, 7));
    const uint32_t members = id < 100 ? 2 : 1;
    PutMembers(id, pilot, members);
    pilot += members;
  }
  EXPECT_EQ(Collect(K::SquadMembers).size(), 5u);
  // The first dot is fixed; the other nine stand for 10 to 90 percent of the 1000 slots.
  EXPECT_EQ(FilteringLines(reporter.echoed), "Filtering squad members .......... Done\n");

  // Only slots 0 to 99 hold candidates of the wins list: no tenth is reached.
  reporter.echoed.clear();
  // The last candidate is in slot 99 of 1000, which is 9 percent, so only the fixed dot remains.
  // Progress is measured by slot and not by the share of candidates seen.
  EXPECT_EQ(Collect(K::SquadWins).size(), 5u);
  EXPECT_EQ(FilteringLines(reporter.echoed), "Filtering squad wins . Done\n");
}

// Lists built from the squads with scores, every other squad taken as worth 0, hold what lists
// offered every squad in table order hold: the same rows in the same order, the same dots.
TEST(ConsoleSquadGatherTest, ListsFromTheScoredSquadsMatchListsOfEverySquad) {
  // The fixed seed repeats the same rounds on every run, so a failing round can be found again by
  // its number.
  std::mt19937 random(7);
  // Yields 0 to n - 1. The argument must not be zero, which is why sizes used as a range are at
  // least 1 and the pilot count has 5 added.
  auto below = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  int filled_with_unscored = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing::RecordingReporter reporter;
    testing::FixedClock clock{kNow};
    ConsoleState state{reporter, clock};
    state.settings.Squad.MinMembers = 1 + below(3);
    state.settings.General.MinKills = below(3);
    state.settings.General.TopX = below(12);
    // IDs may repeat; a repeat replaces the same table entry and makes that squad more likely to
    // be picked for pilots. IDs end at 900, so 901 below is surely a squad that is not loaded.
    std::vector<uint32_t> squad_ids(1 + below(40));
    for (uint32_t& id : squad_ids) {
      id = 1 + below(900);
      state.tables.Squads.Put(id, Squad(id, "S" + std::to_string(id)));
    }
    // Some pilots belong to a squad that is not loaded.
    const uint32_t pilots = below(120);
    for (uint32_t id = 1; id <= pilots; ++id)
      state.tables.Pilots.Put(
          id, Pilot(id, below(10) == 0 ? 901 : squad_ids[below(static_cast<uint32_t>(squad_ids.size()))]));
    std::vector<ScoreRecord> scores(below(60));
    for (uint32_t number = 0; number < scores.size(); ++number) {
      // Zeros often, so that squads with scores tie with those without.
      const uint16_t kills = static_cast<uint16_t>(below(3) == 0 ? 0 : below(5));
      // Record numbers have gaps, score IDs are 3 or 4 though only 3 is compared, and users go up
      // to five past the last pilot, so some records must be ignored.
      scores[number] = Score(number * 7, 3 + below(2), 1 + below(pilots + 5), kills,
                             static_cast<uint16_t>(below(4)), below(2) * below(50),
                             below(2) * below(50));
    }
    testing::TallyScores(state, scores);
    const console::SquadListPlan plan = console::PlanSquadLists(state);
    // Without the shortcut in force both gathers would take the same path and the comparison would
    // prove nothing.
    ASSERT_TRUE(plan.skip_unscored);
    const ScoreIdTally* found = state.scores.Find(3);
    // A round may have no record under score ID 3. An empty tally made from the same plan then
    // stands in, so both ways of gathering still run on equal input.
    const ScoreIdTally tally =
        found != nullptr ? *found : NewScoreIdTally(console::PlanTally(state), 3);
    console::SquadLists fast = console::GatherSquadLists(state, plan, tally);
    console::SquadLists every = console::GatherSquadLists(state, console::SquadListPlan(), tally);
    ASSERT_EQ(fast.lists.size(), every.lists.size());
    for (size_t i = 0; i < fast.lists.size(); ++i) {
      SCOPED_TRACE(std::string(Stat(every.lists[i].kind).display_name));
      EXPECT_EQ(fast.lists[i].kind, every.lists[i].kind);
      EXPECT_TRUE(fast.lists[i].tenths == every.lists[i].tenths);
      const LargeArray<Candidates::Offer>& got = fast.lists[i].candidates.Best();
      const LargeArray<Candidates::Offer>& want = every.lists[i].candidates.Best();
      ASSERT_EQ(got.size(), want.size());
      for (size_t row = 0; row < got.size(); ++row) {
        EXPECT_EQ(got[row].value, want[row].value);
        EXPECT_EQ(got[row].slot, want[row].slot);
        EXPECT_EQ(got[row].source, want[row].source);
      }
      // The scored flags are packed 64 to a word by table place: place 70 is bit 6 of word 1.
      const auto scored_place = [&](uint32_t place) {
        return fast.tally.scored[place / 64] >> (place % 64) & 1;
      };
      // Counts lists whose last row is a squad without scores, the case where the shortcut has to
      // fill in rows it was not offered. The members list is left out because its values do not
      // come from scores, and an empty list has no last row to look at.
      if (every.lists[i].kind != K::SquadMembers && !want.empty() &&
          !scored_place(want.back().source))
        ++filled_with_unscored;
    }
  }
  // Guards the test itself: if the random input stopped producing such lists, the equalities above
  // would hold without exercising the filling.
  EXPECT_GT(filled_with_unscored, 50) << "the zones should often leave room for squads without "
                                         "scores";
}

// A list is filtered and then written as text, HTML and group section before the next one is
// filtered. Comparing the whole echo as one string pins that interleaving as well as the order of
// the lists.
TEST_F(ConsoleSquadPassTest, WholePassWritesEveryFormOfEveryListInBuildOrder) {
  state.settings.Output.Text = true;
  state.settings.Output.HTML = true;
  state.settings.Output.HTMLGroup = true;
  Put(Squad(1, "Red"));
  Put(Squad(2, "Blue"));
  Put(Pilot(1, 1));
  Put(Pilot(2, 2));
  Put(Score(1, 3, 1, 4, 2, 300, 100));
  Put(Score(2, 3, 2, 6, 3, 500, 0));

  testing::RunSquadPass(state, scores);

  struct Built {
    const char* filtering;
    const char* stem;
    const char* display;
  };
  // This order and these stems are the console's own; the dialog pass uses different file names
  // and puts the average kill after the ratio.
  const Built order[] = {
      {"Filtering squad total points .", "SqTotPts", "Total Points"},
      {"Filtering squad average points .", "SqAvgPts", "Average Points"},
      {"Filtering squad average kill .", "SqAvgKill", "Average Kill"},
      {"Filtering squad wins .", "SqWins", "Wins"},
      {"Filtering squad losses .", "SqLosses", "Losses"},
      {"Filtering squad ratio .", "SqRatio", "Ratio"},
      {"Filtering squad rating .", "SqRating", "Rating"},
      {"Filtering squad members .", "SqMembers", "Members"},
  };
  const std::string prefix = dir.path() + "/";
  std::string expected = "Compiling squad stats . Done\n";
  for (const Built& b : order) {
    // Two rows in every list: a dot after each.
    expected += b.filtering;
    expected += " Done\n";
    const std::string stem = prefix + b.stem;
    // The 3 is the current score ID, which is part of the console file names, the group page
    // included.
    expected += "Writing '" + stem + "3.txt' ... Done\n";
    expected += "Writing '" + stem + "3.html' ... Done\n";
    expected += "Writing ";
    expected += b.display;
    expected += " to group ... Done\n";
    EXPECT_TRUE(FileExists(stem + "3.txt")) << stem;
    EXPECT_TRUE(FileExists(stem + "3.html")) << stem;
  }
  EXPECT_EQ(reporter.echoed, expected);
  EXPECT_TRUE(FileExists(prefix + "SquadStats3.html"));
  EXPECT_EQ(state.top_list.Count(), 0u);
}

// The directory does not exist, so opening the group page fails. The empty echo proves that the
// page is opened before any compiling starts.
TEST_F(ConsoleSquadPassTest, AGroupPageThatCannotBeOpenedEndsTheRunBeforeAggregating) {
  state.settings.Output.HTMLGroup = true;
  state.settings.Output.Directory = dir.path() + "/missing/";
  Put(Squad(1, "Red"));
  Put(Pilot(1, 1));
  Put(Score(1, 3, 1, 3));
  try {
    testing::RunSquadPass(state, scores);
    // Reached only if the fatal error did not throw; without it a pass that simply returned could
    // go unnoticed.
    ADD_FAILURE() << "the pass went on";
  } catch (const testing::FatalErrorCalled& fatal) {
    EXPECT_EQ(fatal.text, "Unable to open file for group HTML output");
  }
  EXPECT_EQ(reporter.echoed, "");
}

// Holds a dialog state whose squads already carry member counts, as the pass expects. Reads of the
// score file are served from memory, while output goes to real files in a temporary directory.
class DialogSquadPassTest : public ::testing::Test {
 protected:
  DialogSquadPassTest() {
    state.settings.General.ScoreID = 3;
    state.settings.General.MinKills = 0;
    state.settings.General.TopX = 10;
    state.settings.Squad.MinMembers = 0;
    state.settings.Output.HTMLGroup = false;
    // Members as loading the pilots counted them.
    state.Squads.Put(1, Squad(1, "Red", 2));
    // The count says three although only pilots 3 and 5 belong to this squad, so an expected M3
    // shows that the pass keeps the loaded count and does not recount pilots.
    state.Squads.Put(2, Squad(2, "B&W", 3));
    state.Squads.Put(4, Squad(4, "Idle", 1));
    state.Pilots.Put(1, Pilot(1, 1));
    state.Pilots.Put(2, Pilot(2, 1));
    state.Pilots.Put(3, Pilot(3, 2));
    state.Pilots.Put(4, Pilot(4, 9));  // squad 9 is not loaded
    state.Pilots.Put(5, Pilot(5, 2));
    state.Pilots.Put(6, Pilot(6, 4));
  }
  // Stores the bytes under the current DatScore name and replaces what was there, so a test that
  // changes the name must do so first. A tail adds bytes that do not make a whole record.
  void SetScores(const std::vector<ScoreRecord>& scores, const std::string& tail = "") {
    std::string bytes;
    for (const ScoreRecord& score : scores) bytes += EncodeScoreRecord(score);
    files.dat_files[state.settings.General.DatScore] = bytes + tail;
  }

  // Red: 10 kills, 8 deaths; B&W: 12 kills, no deaths; Idle: no score under score ID 3.
  void SetTwoSquadScores() {
    SetScores({Score(0, 3, 1, 4, 2, 300, 100), Score(1, 7, 1, 9, 9, 999, 999),
               Score(2, 3, 2, 6, 6, 500, 0), Score(3, 3, 4, 50, 50, 5000, 5000),
               Score(4, 3, 77, 50, 50, 5000, 5000), Score(5, 3, 3, 12, 0, 600, 0)});
  }

  void AllForms() {
    state.settings.Output.Text = true;
    state.settings.Output.HTML = true;
    state.settings.Output.HTMLGroup = true;
  }

  bool DirectoryIsEmpty() const { return std::filesystem::is_empty(dir.path()); }

  TempDir dir;
  // Output names carry no directory, so the working directory is what sends them to the temporary
  // one. It is declared after dir because it needs the path, and is therefore also destroyed
  // before it.
  testing::ScopedCurrentDirectory current_dir{dir.path()};
  testing::RecordingHost host;
  testing::FixedClock clock{kNow};
  testing::MemoryDialogFiles files;
  DialogState state{host, clock, files};
};

TEST_F(DialogSquadPassTest, AddsTheScoreIdsScoresWithTheBarFollowingTheBytesRead) {
  SetTwoSquadScores();
  EXPECT_TRUE(dialog::AggregateSquads(state));
  EXPECT_EQ(Figures(state.Squads.Get(1)), "M2 K10 D8 KP800.0 FP100.0");
  EXPECT_EQ(Figures(state.Squads.Get(2)), "M3 K12 D0 KP600.0 FP0.0");
  EXPECT_EQ(Figures(state.Squads.Get(4)), "M1 K0 D0 KP0.0 FP0.0");
  // Six records are read, and the bar shows the whole percent after each: 1/6 gives 16, 2/6 gives
  // 33. Records that add to no loaded squad, or have another score ID, move it too.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"caption Rankmere: Computing Squad Stats ...",
                                                  "bar 0", "bar 16", "bar 33", "bar 50", "bar 66",
                                                  "bar 83", "bar 100"}));
}

TEST_F(DialogSquadPassTest, BuildsWritesAndClearsEachListInItsOwnOrder) {
  AllForms();
  SetTwoSquadScores();

  EXPECT_TRUE(dialog::RunSquadPass(state));

  struct Built {
    const char* filtering;
    const char* file;
    const char* display;
  };
  // The caption and the display name are separate texts: "Avg Points" while filtering, "Average
  // Points" when writing to the group page.
  const Built order[] = {
      {"Total Points", "TopPts_Sq", "Total Points"}, {"Avg Points", "AvgPts_Sq", "Average Points"},
      {"Wins", "Wins_Sq", "Wins"},                   {"Losses", "Losses_Sq", "Losses"},
      {"Ratio", "Ratio_Sq", "Ratio"},                {"Avg Kills", "AvgKill_Sq", "Average Kill"},
      {"Rating", "Rating_Sq", "Rating"},             {"Member Count", "Members_Sq", "Members"},
  };
  std::vector<std::string> expected = {"Rankmere: Computing Squad Stats ..."};
  for (const Built& b : order) {
    std::string filtering = "Rankmere: Filtering Squad ";
    filtering += b.filtering;
    expected.push_back(filtering + " ...");
    const std::string file = b.file;
    expected.push_back("Rankmere: Writing " + file + ".txt ...");
    expected.push_back("Rankmere: Writing " + file + ".html ...");
    const std::string display = b.display;
    expected.push_back("Rankmere: Writing " + display + " to group ...");
    EXPECT_TRUE(FileExists(file + ".txt")) << file;
    EXPECT_TRUE(FileExists(file + ".html")) << file;
  }
  EXPECT_EQ(host.Captions(), expected);
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(state.top_list.Count(), 0u);
  // Idle has members but no score: the members list is its only one.
  const std::string members = ReadFile("Members_Sq.txt");
  // The name fills a column of 24 characters, here four letters and 20 spaces.
  EXPECT_NE(members.find("   3\tIdle" + std::string(20, ' ') + "\t1\r\n"), std::string::npos)
      << members;
  EXPECT_EQ(ReadFile("TopPts_Sq.txt").find("Idle"), std::string::npos);
}

TEST_F(DialogSquadPassTest, GroupedPageIndexesAndHoldsOnlyTheEnabledSquadLists) {
  state.settings.Output.HTMLGroup = true;
  // The pilot rating list is on; the squad rating list is not.
  ASSERT_TRUE(state.settings.User.DoRating);
  // By position these switch on the wins, ratio and members lists only. The index at the top of
  // the page and the sections below it must both be limited to these three.
  OnlySquadLists(state.settings, {false, false, false, true, false, true, false, true});
  SetTwoSquadScores();

  EXPECT_TRUE(dialog::RunSquadPass(state));

  const std::string section_end =
      "</TABLE>\n\n<P>\n\n<A HREF=\"stats_squad.html#Top\">Back to top</A>";
  const std::string page =
      "<HTML>\n\n<HEAD>\n\t<TITLE>Rankmere Results</TITLE>\n</HEAD>\n\n<BODY>\n"
      "<A NAME=\"Top\">\n<H1>Squad Statistics</H1>\n<P>\n"
      "<A HREF=\"stats_squad.html#Wins\">Wins</A><BR>\n"
      "<A HREF=\"stats_squad.html#Ratio\">Ratio</A><BR>\n"
      "<A HREF=\"stats_squad.html#Members\">Members</A><BR>\n"
      "<A NAME=\"Wins\"><H3>Top 10 Wins</H3>\n<TABLE BORDER=1>\n<TR><TH>Rank<TH>Name<TH>Value\n"
      "<TR><TD>1<TD>B&amp;W<TD>12\n<TR><TD>2<TD>Red<TD>10\n" +
      section_end +
      "<A NAME=\"Ratio\"><H3>Top 10 Ratio</H3>\n<TABLE BORDER=1>\n<TR><TH>Rank<TH>Name<TH>Value\n"
      "<TR><TD>1<TD>B&amp;W<TD>----\t(12/0)\n<TR><TD>2<TD>Red<TD>1.250\t(10/8)\n" +
      section_end +
      "<A NAME=\"Members\"><H3>Top 10 Members</H3>\n<TABLE BORDER=1>\n"
      "<TR><TH>Rank<TH>Name<TH>Value\n"
      "<TR><TD>1<TD>B&amp;W<TD>3\n<TR><TD>2<TD>Red<TD>2\n<TR><TD>3<TD>Idle<TD>1\n" +
      section_end;
  // The expected text is written with bare line feeds and converted here. It also pins that the
  // ampersand in B&W is escaped and that a ratio without deaths shows dashes with its 12/0.
  EXPECT_EQ(ReadFile("stats_squad.html"), WithCrLf(page));
  EXPECT_FALSE(FileExists("Rating_Sq.txt"));
}

// Both ratings have the whole part 12 and so tie, which puts Red first by squad ID. The printed
// value is rounded instead, so 12.73 shows as 13 below a 12.
TEST_F(DialogSquadPassTest, RatingSortsByItsWholePartSoSquadIdOrderDecidesWithinIt) {
  state.settings.Output.Text = true;
  OnlySquadLists(state.settings, {false, false, false, false, false, false, true, false});
  // Red: (10 × 134) / 110 = 12.18, B&W: (10 × 140) / 110 = 12.73.
  SetScores({Score(0, 3, 1, 10, 10, 134, 0), Score(1, 3, 3, 10, 10, 140, 0)});

  EXPECT_TRUE(dialog::RunSquadPass(state));

  const std::string text = ReadFile("Rating_Sq.txt");
  const std::string rows = "   1\tRed" + std::string(21, ' ') + "\t12\r\n   2\tB&W" +
                           std::string(21, ' ') + "\t13\r\n";
  // Only the end of the file is compared, leaving the heading open. A text shorter than the rows
  // would make the subtraction below wrap around, so the test stops here first.
  ASSERT_GE(text.size(), rows.size());
  EXPECT_EQ(text.substr(text.size() - rows.size()), rows) << text;
}

// The five extra bytes are too few for a record. Both whole records before them are already added
// when the error shows, and the pass does not undo them.
TEST_F(DialogSquadPassTest, AShortScoreRecordStopsThePassAfterAddingTheWholeRecords) {
  AllForms();
  SetScores({Score(0, 3, 1, 4, 2, 300, 100), Score(1, 3, 2, 6, 6, 500, 0)}, std::string(5, 'x'));

  EXPECT_FALSE(dialog::RunSquadPass(state));

  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Malformed score record|Data Error|error"});
  EXPECT_EQ(Figures(state.Squads.Get(1)), "M2 K10 D8 KP800.0 FP100.0");
  EXPECT_EQ(host.Captions(), std::vector<std::string>{"Rankmere: Computing Squad Stats ..."});
  // Every form is switched on, so an empty directory shows that the failed pass leaves neither a
  // list file nor a group page.
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_F(DialogSquadPassTest, AFailedScoreReadIsShownAndStopsThePassAfterAddingTheRecordsBeforeIt) {
  AllForms();
  SetScores({Score(0, 3, 1, 4, 2, 300, 100), Score(1, 3, 2, 6, 6, 500, 0)});
  // The fault lies three bytes into the second record, so one record is complete. Only its 4 kills
  // and 2 deaths reach the squad, not the 10 and 8 of both.
  files.read_faults["score.dat"] =
      testing::ReadFault{kScoreRecordSize + 3, FileCause::kDeviceFailure};

  EXPECT_FALSE(dialog::RunSquadPass(state));

  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"Can't open file score.dat, error = 10|Error|warning"});
  EXPECT_EQ(Figures(state.Squads.Get(1)), "M2 K4 D2 KP300.0 FP100.0");
  EXPECT_EQ(host.Captions(), std::vector<std::string>{"Rankmere: Computing Squad Stats ..."});
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_F(DialogSquadPassTest, AScoreFileOrGroupPageThatCannotBeOpenedFailsThePass) {
  AllForms();
  state.settings.General.DatScore = "db/score.dat";
  EXPECT_FALSE(dialog::RunSquadPass(state));
  // The message is the only call: the score file is opened before the caption or the bar is
  // touched.
  EXPECT_EQ(host.calls, std::vector<std::string>{"message File not found: db/score.dat|Error|warning"});
  EXPECT_TRUE(DirectoryIsEmpty());

  host.calls.clear();
  // Stored under the changed name, so the score file now opens and the refused group page is what
  // fails the pass.
  SetTwoSquadScores();
  files.refused.insert("stats_squad.html");
  EXPECT_FALSE(dialog::RunSquadPass(state));
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"Access denied: stats_squad.html|Error|warning"});
  EXPECT_TRUE(DirectoryIsEmpty());
}

TEST_F(DialogSquadPassTest, FilteringBarMovesAsAScanOfEverySquadSlot) {
  // Tables are laid out by ID, so this one entry stretches the scan to ten slots although only
  // four hold a squad.
  state.Squads.Put(9, Squad(9, "Nine", 1));  // Size 10, slots 0, 3 and 5 to 8 empty
  dialog::CollectSquadList(state, K::SquadMembers);
  ASSERT_FALSE(host.calls.empty());
  EXPECT_EQ(host.calls.front(), "caption Rankmere: Filtering Squad Member Count ...");
  std::vector<int> shown;  // what the bar shows, repeats of a position folded
  for (int position : host.bars)
    if (shown.empty() || shown.back() != position) shown.push_back(position);
  // Slot 9 of 10 gives 90, so the scan does not reach 100. The empty slots move the bar as well;
  // with candidates alone it would jump.
  EXPECT_EQ(shown, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
  EXPECT_EQ(Rows(state.top_list),
            (std::vector<std::string>{"B&W|3", "Red|2", "Idle|1", "Nine|1"}));
}

}  // namespace
}  // namespace zs
