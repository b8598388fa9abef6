#include "core/passes/score_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/db/database_loader.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zone_shapes.h"

namespace zs {
namespace {

using console::ScoreIdTally;
using console::ZoneScores;

void Configure(ConsoleState& state, const testing::TempDir& dir) {
  state.settings.General.DatUser = dir / "user.dat";
  state.settings.General.DatSquad = dir / "squad.dat";
  state.settings.General.DatScore = dir / "score.dat";
  state.settings.General.TopX = 25;
  state.settings.General.MinKills = 3;
}

std::vector<SquadSums> DenseSums(const ScoreIdTally& tally, size_t squads) {
  std::vector<SquadSums> sums(squads);
  for (size_t i = 0; i < tally.squad_places.size(); ++i)
    sums[tally.squad_places[i]] = tally.squad_sums[i];
  return sums;
}

void ExpectSame(ZoneScores& got, ZoneScores& want, size_t squads) {
  EXPECT_EQ(got.size, want.size);
  EXPECT_EQ(got.count, want.count);
  UsageFigures got_usage, want_usage;
  got.usage.AddTo(got_usage);
  want.usage.AddTo(want_usage);
  EXPECT_EQ(got_usage.AllKills, want_usage.AllKills);
  EXPECT_EQ(got_usage.AllKillPoints, want_usage.AllKillPoints);
  EXPECT_EQ(got_usage.AllFlagPoints, want_usage.AllFlagPoints);
  EXPECT_TRUE(got.scan_tenths == want.scan_tenths);
  ASSERT_EQ(got.by_id.size(), want.by_id.size());
  for (size_t t = 0; t < got.by_id.size(); ++t) {
    ScoreIdTally& g = got.by_id[t];
    ScoreIdTally& w = want.by_id[t];
    SCOPED_TRACE("score ID " + std::to_string(w.score_id));
    EXPECT_EQ(g.score_id, w.score_id);
    EXPECT_EQ(g.with_pilot, w.with_pilot);
    ASSERT_EQ(g.pilot_lists.size(), w.pilot_lists.size());
    for (size_t l = 0; l < g.pilot_lists.size(); ++l) {
      EXPECT_TRUE(g.pilot_lists[l].tenths == w.pilot_lists[l].tenths);
      const auto& got_best = g.pilot_lists[l].candidates.Best();
      const auto& want_best = w.pilot_lists[l].candidates.Best();
      ASSERT_EQ(got_best.size(), want_best.size());
      for (size_t r = 0; r < got_best.size(); ++r) {
        EXPECT_EQ(got_best[r].value, want_best[r].value);
        EXPECT_EQ(got_best[r].slot, want_best[r].slot);
        EXPECT_EQ(got_best[r].source, want_best[r].source);
        EXPECT_EQ(got_best[r].kill_points, want_best[r].kill_points);
      }
    }
    EXPECT_TRUE(g.squad_tenths == w.squad_tenths);
    const std::vector<SquadSums> got_sums = DenseSums(g, squads);
    const std::vector<SquadSums> want_sums = DenseSums(w, squads);
    for (size_t q = 0; q < squads; ++q) {
      EXPECT_EQ(got_sums[q].kills, want_sums[q].kills);
      EXPECT_EQ(got_sums[q].kill_points, want_sums[q].kill_points);
      EXPECT_EQ(got_sums[q].flag_points, want_sums[q].flag_points);
      EXPECT_EQ(got_sums[q].deaths, want_sums[q].deaths);
    }
  }
}

// The tally made while the file is read, in halves or whole, is the one made from the records
// held in memory after the later of two records with one number has replaced the earlier.
TEST(ScoreTallyTest, TallyWhileReadingMatchesTallyOfTheRecordsHeld) {
  for (const testing::ZoneShape& shape : testing::kZoneShapes) {
    SCOPED_TRACE(shape.name);
    testing::TempDir dir;
    testing::WriteZoneShape(dir.path(), shape);
    testing::RecordingReporter held_reporter;
    testing::FixedClock clock{0};
    ConsoleState held{held_reporter, clock};
    Configure(held, dir);
    LoadDatabases(held.settings, held.tables, held_reporter);
    console::TallyHeldScores(held);
    for (bool two_threads : {false, true}) {
      SCOPED_TRACE(two_threads ? "two threads" : "one thread");
      testing::RecordingReporter reporter;
      ConsoleState read{reporter, clock};
      Configure(read, dir);
      LoadUsersAndSquads(read.settings, read.tables, reporter);
      read.SettleZone(true);
      console::ReadAndTallyScores(read, two_threads);
      EXPECT_EQ(reporter.echoed, held_reporter.echoed);
      EXPECT_EQ(read.tables.Scores.Count(), 0u) << "no record is kept";
      ExpectSame(read.scores, held.scores, held.tables.Squads.Count());
    }
  }
}

}  // namespace
}  // namespace zs
