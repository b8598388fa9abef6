#include "core/passes/list_gatherer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/passes/score_tally.h"
#include "core/reports/json_report.h"
#include "tests/support/console_passes.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"

namespace zs {
namespace {

using testing::ReadFile;
using testing::TempDir;

constexpr int64_t kNow = 994498241;

// A zone whose squads and pilots score differently under each of five score IDs, tallied as a
// run tallies it.
void TallyZone(ConsoleState& state, uint32_t seed) {
  std::mt19937 random(seed);
  auto below = [&random](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  for (uint32_t id = 1; id <= 30; ++id) {
    SquadRecord squad;
    squad.SquadID = id;
    squad.Name = NameText(std::string_view("Squad " + std::to_string(id)));
    state.tables.Squads.Put(id, squad);
  }
  for (uint32_t id = 1; id <= 200; ++id) {
    PilotRecord pilot;
    pilot.UserID = id;
    pilot.SquadID = 1 + below(35);
    pilot.Name = NameText(std::string_view("Pilot " + std::to_string(id)));
    state.tables.Pilots.Put(id, pilot);
  }
  std::vector<ScoreRecord> scores;
  for (uint32_t number = 0; number < 1500; ++number) {
    scores.push_back(ScoreRecord{number, 1 + below(5), 1 + below(210),
                                 static_cast<uint16_t>(below(90)),
                                 static_cast<uint16_t>(below(60)), below(4000),
                                 below(2) * below(900)});
  }
  testing::TallyScores(state, scores);
}

struct RunResult {
  std::string echoed;
  std::map<std::string, std::string> files;
};

// Writes the passes of score IDs 1 to 5 into `dir`, gathering on a thread of the ListGatherer's
// own, ahead of the reports, or each score ID's lists just before its reports.
RunResult WritePasses(const std::string& dir, uint32_t min_members, bool ahead) {
  testing::RecordingReporter reporter;
  testing::FixedClock clock{kNow};
  ConsoleState state{reporter, clock};
  state.settings.Output.Directory = dir + "/";
  state.settings.Output.Text = state.settings.Output.HTML = state.settings.Output.HTMLGroup = true;
  state.settings.General.TopX = 7;
  state.settings.General.MinKills = 5;
  state.settings.Squad.MinMembers = min_members;
  TallyZone(state, 11);
  const std::vector<uint32_t> score_ids = {1, 2, 3, 4, 5};
  {
    console::ListGatherer gatherer(state, score_ids, ahead);
    for (uint32_t score_id : score_ids) {
      state.current_score_id = score_id;
      console::ScoreIdLists lists = gatherer.Take();
      console::RunPilotPass(state, *lists.pilots);
      console::RunSquadPass(state, *lists.squads);
      gatherer.Recycle(std::move(lists));
    }
  }
  RunResult result{reporter.echoed, {}};
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    result.files[entry.path().filename().string()] = ReadFile(entry.path().string());
    std::filesystem::remove(entry.path());
  }
  return result;
}

// The squads' rows of a score ID are made while later score IDs are tallied; they must still
// show that score ID's figures.
TEST(ListGathererTest, ReportsMatchThoseOfGatheringEachScoreIdJustBeforeWritingIt) {
  for (uint32_t min_members : {0u, 6u}) {
    SCOPED_TRACE("MinMembers " + std::to_string(min_members));
    TempDir dir;
    const RunResult in_turn = WritePasses(dir.path(), min_members, false);
    const RunResult ahead = WritePasses(dir.path(), min_members, true);
    EXPECT_EQ(ahead.echoed, in_turn.echoed);
    ASSERT_EQ(ahead.files.size(), in_turn.files.size());
    EXPECT_EQ(in_turn.files.size(), 5u * (16 * 2 + 2));
    for (const auto& [name, text] : in_turn.files) EXPECT_EQ(ahead.files.at(name), text) << name;
  }
}

// The JSON files of score IDs 1 to 5, gathered on the caller's thread, with every list's rows
// made ahead of the reports (as the gathering thread makes them when the reports are busy) or
// when the reports first read them.
std::map<std::string, std::string> WriteJson(const std::string& dir, uint32_t min_members,
                                             bool rows_ahead) {
  testing::RecordingReporter reporter;
  testing::FixedClock clock{kNow};
  ConsoleState state{reporter, clock};
  state.settings.Output.Directory = dir + "/";
  state.settings.Output.HTMLGroup = false;
  state.settings.Output.JSON = true;
  state.settings.General.TopX = 7;
  state.settings.General.MinKills = 5;
  state.settings.Squad.MinMembers = min_members;
  TallyZone(state, 11);
  const std::vector<uint32_t> score_ids = {1, 2, 3, 4, 5};
  console::JsonRun run;
  console::ListGatherer gatherer(state, score_ids, false);
  for (uint32_t score_id : score_ids) {
    state.current_score_id = score_id;
    console::ScoreIdLists lists = gatherer.Take();
    if (rows_ahead) {
      console::MakePilotRows(state, *lists.pilots);
      console::MakeSquadRows(state, *lists.squads);
    }
    console::JsonReport json;
    json.Begin(state.Report(), run, std::nullopt);
    console::RunPilotPass(state, *lists.pilots, &json);
    console::RunSquadPass(state, *lists.squads, &json);
    json.End(state.Report());
    gatherer.Recycle(std::move(lists));
  }
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
    std::filesystem::remove(entry.path());
  }
  return files;
}

// A row's figures are read from the candidates it is made from, whether its row is made then or
// was made before.
TEST(ListGathererTest, JsonFilesAreTheSameWithRowsMadeAheadOrNot) {
  for (uint32_t min_members : {0u, 6u}) {
    SCOPED_TRACE("MinMembers " + std::to_string(min_members));
    TempDir dir;
    const std::map<std::string, std::string> later = WriteJson(dir.path(), min_members, false);
    const std::map<std::string, std::string> ahead = WriteJson(dir.path(), min_members, true);
    EXPECT_EQ(later.size(), 5u);
    EXPECT_EQ(ahead, later);
    for (const auto& [name, text] : later) {
      // Pilot and squad lists held rows with their figures.
      EXPECT_NE(text.find("\"value_text\": \"--- ("), std::string::npos) << name;
      EXPECT_NE(text.find("\"figures\": {\"kill_points\": "), std::string::npos) << name;
      EXPECT_NE(text.find("\"figures\": {\"members\": "), std::string::npos) << name;
    }
  }
}

TEST(ListGathererTest, StopsWhenDroppedBeforeEveryScoreIdIsTaken) {
  testing::RecordingReporter reporter;
  testing::FixedClock clock{kNow};
  ConsoleState state{reporter, clock};
  TallyZone(state, 5);
  std::vector<uint32_t> score_ids;
  for (uint32_t id = 1; id <= 5; ++id) score_ids.insert(score_ids.end(), 20, id);
  console::ListGatherer gatherer(state, score_ids);
  const console::ScoreIdLists first = gatherer.Take();
  ASSERT_TRUE(first.pilots.has_value());
  EXPECT_EQ(first.pilots->score_id, 1u);
  EXPECT_EQ(reporter.echoed, "") << "gathering echoes nothing";
}

}  // namespace
}  // namespace zs
