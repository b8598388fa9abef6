#include "core/passes/score_tally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/db/database_loader.h"
#include "core/stats/pilot_stats.h"
#include "tests/support/console_passes.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zone_shapes.h"

namespace zs {
namespace {

void Configure(ConsoleState& state, const testing::TempDir& dir, uint32_t top_x) {
  state.settings.General.DatUser = dir / "user.dat";
  state.settings.General.DatSquad = dir / "squad.dat";
  state.settings.General.DatScore = dir / "score.dat";
  state.settings.General.TopX = top_x;
  state.settings.General.MinKills = 3;
}

// Pilots 1 to `pilots`, pilot n in squad n % 31 of squads 1 to 30 (0: none), settled.
void PutZone(ConsoleState& state, uint32_t pilots) {
  for (uint32_t id = 1; id <= 30; ++id) {
    SquadRecord squad;
    squad.SquadID = id;
    state.tables.Squads.Put(id, squad);
  }
  for (uint32_t id = 1; id <= pilots; ++id) {
    PilotRecord pilot;
    pilot.UserID = id;
    pilot.SquadID = id % 31;
    state.tables.Pilots.Put(id, pilot);
  }
  state.SettleZone(true);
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
        EXPECT_EQ(got_best[r].kills, want_best[r].kills);
        EXPECT_EQ(got_best[r].deaths, want_best[r].deaths);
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

// Tallies the zone written in `dir` as a run does, reading score.dat on one thread or two, and
// expects the console and the tally of the records held in memory, where the later of two
// records with one number has replaced the earlier.
void ExpectTallyOfTheRecordsHeld(const testing::TempDir& dir, bool two_threads,
                                 uint32_t top_x = 25) {
  testing::RecordingReporter held_reporter;
  testing::FixedClock clock{0};
  ConsoleState held{held_reporter, clock};
  Configure(held, dir, top_x);
  LoadDatabases(held.settings, held.tables, held_reporter);
  testing::TallyHeld(held);
  testing::RecordingReporter reporter;
  ConsoleState read{reporter, clock};
  Configure(read, dir, top_x);
  LoadUsersAndSquads(read.settings, read.tables, reporter);
  read.SettleZone(true);
  console::ReadAndTallyScores(read, two_threads);
  // Score IDs of few records are tallied when their lists are gathered.
  const TallyPlan plan = console::PlanTally(read);
  ScoreTally kept(plan);
  kept.Start(read.scores.size);
  for (ScoreIdTally& tally : read.scores.by_id) kept.TallyKept(tally);
  EXPECT_EQ(reporter.echoed, held_reporter.echoed);
  EXPECT_EQ(read.tables.Scores.All().size(), 0u) << "no record is kept";
  ExpectSame(read.scores, held.scores, held.tables.Squads.Count());
}

TEST(ScoreTallyTest, TallyWhileReadingMatchesTallyOfTheRecordsHeld) {
  for (const testing::ZoneShape& shape : testing::kZoneShapes) {
    SCOPED_TRACE(shape.name);
    testing::TempDir dir;
    testing::WriteZoneShape(dir.path(), shape);
    for (bool two_threads : {false, true}) {
      SCOPED_TRACE(two_threads ? "two threads" : "one thread");
      ExpectTallyOfTheRecordsHeld(dir, two_threads);
    }
    // Lists that take every record: each score ID keeps its records, from both threads, until
    // it is gathered.
    ExpectTallyOfTheRecordsHeld(dir, true, UINT32_MAX);
  }
}

// On two threads the file is read in pieces that either thread may take, and a piece's records
// reach the tally in batches out of the file's order. Numbers that drop once, wherever that
// falls (between two pieces, between two batches or inside one), still send the file the
// general way, on one thread as on two.
TEST(ScoreTallyTest, NumbersThatDropAnywhereAreTalliedAsTheRecordsHeld) {
  testing::TempDir dir;
  testing::WriteZoneShape(dir.path(), testing::kZoneShapes[0]);
  const std::string ascending = testing::ReadFile(dir / "score.dat");
  const size_t count = ascending.size() / kScoreRecordSize;
  for (size_t drop = 8192; drop < count; drop += 8192) {
    for (const size_t past : {size_t{0}, size_t{1024}, size_t{1300}}) {
      SCOPED_TRACE(::testing::Message() << "drop at " << drop + past);
      const size_t at = (count - drop - past) * kScoreRecordSize;
      testing::WriteFile(dir / "score.dat", ascending.substr(at) + ascending.substr(0, at));
      for (bool two_threads : {false, true}) ExpectTallyOfTheRecordsHeld(dir, two_threads);
    }
  }
}

// Tallies 9,000 records of two score IDs whole and in two parts merged, with lists of `top_x`,
// and expects the same, each squad's sums as added up here.
void ExpectMergedTallyOfTheWhole(uint32_t top_x) {
  testing::RecordingReporter reporter;
  testing::FixedClock clock{0};
  ConsoleState state{reporter, clock};
  state.settings.General.TopX = top_x;
  PutZone(state, 400);
  const TallyPlan plan = console::PlanTally(state);
  std::mt19937 random(3);
  std::vector<ScoreRecord> records;
  for (uint32_t number = 0; number < 9000; ++number) {
    records.push_back(ScoreRecord{number, number % 97 == 0 ? 2u : 1u,
                                  static_cast<uint32_t>(1 + random() % 410),
                                  static_cast<uint16_t>(random() % 50),
                                  static_cast<uint16_t>(random() % 50),
                                  static_cast<uint32_t>(random() % 3000),
                                  static_cast<uint32_t>(random() % 900)});
  }
  const uint64_t size = 9000;
  // As the lists are gathered: a score ID that kept its records has them tallied.
  auto settled = [&](ScoreTally& tally) {
    ZoneScores scores = tally.Finish();
    ScoreTally kept(plan);
    kept.Start(size);
    for (ScoreIdTally& score_id : scores.by_id)
      if (!score_id.tallied) kept.TallyKept(score_id);
    return scores;
  };
  ScoreTally whole(plan);
  whole.Start(size);
  whole.Take(records);
  ZoneScores want = settled(whole);
  // Each squad's sums, added up here: pilot n of squad n % 31 (0: none), at place n % 31 - 1.
  for (ScoreIdTally& tally : want.by_id) {
    SCOPED_TRACE(tally.score_id);
    std::vector<SquadSums> sums(30);
    for (const ScoreRecord& r : records)
      if (r.ScoreID == tally.score_id && r.UserID <= 400 && r.UserID % 31 != 0)
        sums[r.UserID % 31 - 1].Add(r);
    const std::vector<SquadSums> got = DenseSums(tally, 30);
    for (size_t q = 0; q < 30; ++q) {
      EXPECT_EQ(got[q].kills, sums[q].kills);
      EXPECT_EQ(got[q].kill_points, sums[q].kill_points);
    }
  }
  for (const size_t split : {size_t{40}, size_t{3000}, size_t{5000}, size_t{8980}}) {
    SCOPED_TRACE(split);
    const std::span<const ScoreRecord> all(records);
    ScoreTally first(plan);
    ScoreTally second(plan);
    first.Start(size);
    second.Start(size);
    first.Take(all.first(split));
    second.Take(all.subspan(split));
    first.Merge(std::move(second));
    ZoneScores got = settled(first);
    ExpectSame(got, want, 30);
  }
}

// A score ID's records are kept until it has many, then tallied: two tallies of parts of one
// file merge to the tally of the whole, whichever of them has tallied its records.
TEST(ScoreTallyTest, MergesTalliesWhetherTheirScoreIdsKeepOrTallyTheirRecords) {
  // Score ID 1 passes the count at which records are tallied, score ID 2 never does; with
  // lists that take every record (TopX 9000, the slots), neither tallies before it is gathered.
  for (const uint32_t top_x : {20u, 9000u}) {
    SCOPED_TRACE(::testing::Message() << "TopX " << top_x);
    ExpectMergedTallyOfTheWhole(top_x);
  }
}

// Each list keeps the best of its candidates by value, ties by record number, and reaches the
// tenths of its candidates' records, whatever order the records come in and whichever lists are
// built. Values tie often, at the worst kept value too, where a record of a lower number that
// comes later must still enter. Lists that take every record (TopX of the slots) have them
// kept instead, and tallied as the lists are gathered.
TEST(ScoreTallyTest, EveryListKeepsTheBestOfItsCandidatesWhateverTheirOrder) {
  constexpr uint32_t kSize = 20011;  // a prime: the numbers below visit every slot once
  std::mt19937 random(11);
  std::vector<ScoreRecord> records;
  for (uint32_t i = 0; i < kSize; ++i) {
    records.push_back(ScoreRecord{static_cast<uint32_t>((uint64_t{i} * 7919) % kSize), 1,
                                  static_cast<uint32_t>(1 + random() % 60),
                                  static_cast<uint16_t>(random() % 12),
                                  static_cast<uint16_t>(random() % 1000),
                                  static_cast<uint32_t>(random() % 100000),
                                  static_cast<uint32_t>(random() % 8)});
  }
  testing::RecordingReporter reporter;
  testing::FixedClock clock{0};
  ConsoleState state{reporter, clock};
  // Few records have more kills than this: those lists reach their tenths late.
  state.settings.General.MinKills = 10;
  PutZone(state, 60);
  // Every list, then each alone.
  std::vector<std::vector<StatKind>> builds{{kConsolePilotOrder.begin(), kConsolePilotOrder.end()}};
  for (StatKind kind : kConsolePilotOrder) builds.push_back({kind});
  for (const std::vector<StatKind>& kinds : builds) {
    for (const uint32_t top_x : {1u, 10u, 300u, kSize}) {
      SCOPED_TRACE(::testing::Message() << kinds.size() << " lists, TopX " << top_x);
      state.settings.General.TopX = top_x;
      TallyPlan plan = console::PlanTally(state);
      plan.pilot_kinds = kinds;
      ScoreTally tally(plan);
      tally.Start(kSize);
      tally.Take(records);
      ZoneScores scores = tally.Finish();
      ASSERT_EQ(scores.by_id.size(), 1u);
      ScoreIdTally& got = scores.by_id[0];
      // One record kept, not an offer to each list, for every record.
      EXPECT_EQ(got.kept.size(), top_x < kSize ? 0u : size_t{kSize});
      if (!got.tallied) {
        ScoreTally kept(plan);
        kept.Start(kSize);
        kept.TallyKept(got);
      }
      // The bars that let records pass are those of the lists, each at its kind's place (a bar
      // at another place would let the list's records pass, or turn them away).
      for (size_t k = 0; k < kPilotStatCount; ++k) {
        const auto built = std::find(kinds.begin(), kinds.end(), kConsolePilotOrder[k]);
        EXPECT_EQ(got.entry_bars[k],
                  built == kinds.end()
                      ? std::numeric_limits<double>::infinity()
                      : got.pilot_lists[built - kinds.begin()].candidates.Bar());
      }
      for (size_t l = 0; l < kinds.size(); ++l) {
        const PilotStat& stat = PilotStatOf(kinds[l]);
        SCOPED_TRACE(stat.info.display_name);
        std::vector<Candidates::Offer> want;
        TenthsReached want_tenths;
        for (const ScoreRecord& r : records) {
          if (!stat.console_candidate(r, state.settings.General.MinKills)) continue;
          want.push_back(Candidates::Offer{stat.console_value(r), r.RecordNumber, r.UserID - 1});
          want_tenths.Add(uint64_t{100} * r.RecordNumber / kSize);
        }
        std::sort(want.begin(), want.end(), [](const auto& a, const auto& b) {
          return a.value > b.value || (a.value == b.value && a.slot < b.slot);
        });
        want.resize(std::min<size_t>(want.size(), top_x));
        const auto& best = got.pilot_lists[l].candidates.Best();
        ASSERT_EQ(best.size(), want.size());
        for (size_t r = 0; r < want.size(); ++r) {
          EXPECT_EQ(best[r].value, want[r].value);
          EXPECT_EQ(best[r].slot, want[r].slot);
          EXPECT_EQ(best[r].source, want[r].source);
        }
        EXPECT_TRUE(got.pilot_lists[l].tenths == want_tenths);
      }
    }
  }
}

}  // namespace
}  // namespace zs
