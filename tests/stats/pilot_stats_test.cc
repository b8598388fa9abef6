#include "core/stats/pilot_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/stats/squad_stats.h"

namespace zs {
namespace {

using K = StatKind;

ScoreRecord Score(uint16_t kills, uint16_t deaths, uint32_t kill_points, uint32_t flag_points = 0) {
  ScoreRecord score;
  score.Kills = kills;
  score.Deaths = deaths;
  score.KillPoints = kill_points;
  score.FlagPoints = flag_points;
  return score;
}

std::string ConsoleText(StatKind kind, const ScoreRecord& score) {
  const PilotStat& stat = PilotStatOf(kind);
  MessageBuffer message;
  stat.console_text(score, stat.console_value(score), message);
  // The buffer goes on composing whole numbers for the messages that follow.
  EXPECT_EQ(message.Digits(), 0);
  return std::string(message.Text());
}

struct ValueCase {
  const char* label;
  StatKind kind;
  ScoreRecord score;
  double console_value;
  double dialog_value;
  const char* console_text;
  const char* dialog_text;
};

// 0.333... and 3.333... as the nearest single-precision numbers.
constexpr double kThirdAsFloat = 0.3333333432674408;
constexpr double kTenThirdsAsFloat = 3.3333332538604736;

const ValueCase kValueCases[] = {
    {"total", K::PilotTotalPoints, Score(3, 2, 100, 50), 150, 150, "150", "150"},
    {"total past 2^32", K::PilotTotalPoints, Score(0, 0, 4294967295u, 10), 4294967305.0,
     4294967305.0, "4294967305", "4294967305"},
    {"flag", K::PilotFlagPoints, Score(3, 2, 100, 50), 50, 50, "50", "50"},
    {"kill", K::PilotKillPoints, Score(3, 2, 100, 50), 100, 100, "100", "100"},
    {"kill max", K::PilotKillPoints, Score(0, 0, 4294967295u), 4294967295.0, 4294967295.0,
     "4294967295", "4294967295"},
    {"wins", K::PilotWins, Score(65535, 2, 0), 65535, 65535, "65535", "65535"},
    {"losses", K::PilotLosses, Score(3, 65535, 0), 65535, 65535, "65535", "65535"},
    {"avg kill", K::PilotAvgKill, Score(1000, 0, 7256), 7.256, 7.25600004196167, "7.3", "7.26"},
    {"avg kill single precision", K::PilotAvgKill, Score(3, 0, 10), 10.0 / 3, kTenThirdsAsFloat,
     "3.3", "3.33"},
    // 0.075 lies just below in double and just above in single precision.
    {"avg kill rounded apart", K::PilotAvgKill, Score(40, 0, 3), 0.075, 0.07500000298023224, "0.1",
     "0.08"},
    {"avg kill tie to even", K::PilotAvgKill, Score(4, 0, 1), 0.25, 0.25, "0.2", "0.25"},
    {"ratio", K::PilotRatio, Score(3, 2, 0), 1.5, 1.5, "1.500 (3/2)", "1.500\t(3/2)"},
    {"ratio single precision", K::PilotRatio, Score(1, 3, 0), 1.0 / 3, kThirdAsFloat,
     "0.333 (1/3)", "0.333\t(1/3)"},
    {"ratio rounded apart", K::PilotRatio, Score(3, 80, 0), 0.0375, 0.03750000149011612,
     "0.037 (3/80)", "0.038\t(3/80)"},
    {"ratio deathless", K::PilotRatio, Score(12, 0, 0), 1000012, 1000012, "--- (12/0)",
     "----\t(12/0)"},
    {"rating", K::PilotRating, Score(50, 20, 1000), 86, 86, "86", "86"},
    {"rating with more deaths than kills", K::PilotRating, Score(10, 20, 1000), 90, 90, "90", "90"},
    {"rating with huge kill points", K::PilotRating, Score(1, 0, 4294967295u), 425244287,
     425244287, "425244287", "425244287"},
    {"rating at the limits", K::PilotRating, Score(65535, 0, 4294967295u), 654471, 654471,
     "654471", "654471"},
};

TEST(PilotStatsTest, ValuesAndTextsOfBothPrograms) {
  for (const ValueCase& c : kValueCases) {
    SCOPED_TRACE(c.label);
    const PilotStat& stat = PilotStatOf(c.kind);
    EXPECT_EQ(stat.console_value(c.score), c.console_value);
    EXPECT_EQ(stat.dialog_value(c.score), c.dialog_value);
    EXPECT_EQ(ConsoleText(c.kind, c.score), c.console_text);
    EXPECT_EQ(stat.dialog_text(c.score, stat.dialog_value(c.score)), c.dialog_text);
  }
}

constexpr const PilotStat& kRatio = PilotStatOf(K::PilotRatio);

TEST(PilotStatsTest, SinglePrecisionTiesRatiosThatDoubleTellsApart) {
  const ScoreRecord lower = Score(65535, 65534, 0);
  const ScoreRecord higher = Score(65534, 65533, 0);
  EXPECT_LT(kRatio.console_value(lower), kRatio.console_value(higher));
  EXPECT_EQ(kRatio.dialog_value(lower), kRatio.dialog_value(higher));
}

TEST(PilotStatsTest, DeathlessPilotsRankAboveAnyRatioAndByKills) {
  const double best_with_deaths = kRatio.console_value(Score(65535, 1, 0));
  const double one_kill_no_death = kRatio.console_value(Score(1, 0, 0));
  EXPECT_GT(one_kill_no_death, best_with_deaths);
  EXPECT_GT(kRatio.console_value(Score(2, 0, 0)), one_kill_no_death);
  EXPECT_GT(kRatio.dialog_value(Score(1, 0, 0)), kRatio.dialog_value(Score(65535, 1, 0)));
}

struct CandidateCase {
  StatKind kind;
  uint16_t kills;
  uint32_t min_kills;
  bool console;
  bool dialog;
};

TEST(PilotStatsTest, CandidateRules) {
  const CandidateCase cases[] = {
      // Lists open to every pilot, whatever MinKills says.
      {K::PilotTotalPoints, 0, 50, true, true},
      {K::PilotFlagPoints, 0, 50, true, true},
      {K::PilotKillPoints, 0, 50, true, true},
      {K::PilotWins, 0, 50, true, true},
      {K::PilotLosses, 0, 50, true, true},
      // At MinKills: the dialog program wants more than MinKills for ratio and rating.
      {K::PilotAvgKill, 5, 5, true, true},
      {K::PilotRatio, 5, 5, true, false},
      {K::PilotRating, 5, 5, true, false},
      {K::PilotAvgKill, 6, 5, true, true},
      {K::PilotRatio, 6, 5, true, true},
      {K::PilotRating, 6, 5, true, true},
      {K::PilotAvgKill, 4, 5, false, false},
      {K::PilotRatio, 4, 5, false, false},
      {K::PilotRating, 4, 5, false, false},
      // MinKills 1, the dialog's least.
      {K::PilotAvgKill, 1, 1, true, true},
      {K::PilotRatio, 1, 1, true, false},
      {K::PilotRating, 2, 1, true, true},
  };
  for (const CandidateCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " kills " << c.kills
                                      << " min " << c.min_kills);
    const PilotStat& stat = PilotStatOf(c.kind);
    EXPECT_EQ(stat.console_candidate(Score(c.kills, 3, 10), c.min_kills), c.console);
    EXPECT_EQ(stat.dialog_candidate(Score(c.kills, 3, 10), c.min_kills), c.dialog);
  }
}

// The lists marked as needing kills are those whose rule wants one; the squad pass reads the
// mark to leave squads without scores out of them.
TEST(PilotStatsTest, ConsoleNeedsAKillEvenWithMinKillsZero) {
  for (const PilotStat& stat : kPilotStats) {
    SCOPED_TRACE(stat.info.display_name);
    EXPECT_EQ(stat.console_candidate(Score(0, 0, 10), 0), !stat.info.needs_kills);
    EXPECT_TRUE(stat.console_candidate(Score(1, 0, 10), 0));
  }
  EXPECT_FALSE(kRatio.dialog_candidate(Score(0, 0, 10), 0));
}

TEST(PilotFiguresTest, AverageKillGivesBackTheKillPointsExactly) {
  // Points over kills that a double cannot hold exactly, up to the largest counts a record has.
  for (uint32_t kill_points : {1000u, 999999937u, 4294967295u, 4294967291u}) {
    for (uint16_t kills : {uint16_t{1}, uint16_t{3}, uint16_t{7}, uint16_t{50}, uint16_t{65521},
                           uint16_t{65535}}) {
      ScoreRecord score;
      score.KillPoints = kill_points;
      score.Kills = kills;
      const PilotStat& stat = PilotStatOf(StatKind::PilotAvgKill);
      const double value = stat.console_value(score);
      const StatFigures figures = stat.console_figures(value, kills, 9);
      EXPECT_EQ(figures.kill_points, kill_points) << kill_points << " / " << kills;
      EXPECT_EQ(figures.kills, kills);
    }
  }
}

// Each list's test of a bar says what comparing the value with it says, also for bars that
// tie a value, lie one step beside it, or are infinite: the quotients are first compared as
// products, and only the bars near the value decide by the value itself.
TEST(PilotStatsTest, ReachingABarAgreesWithTheValue) {
  std::mt19937 random(5);
  std::vector<ScoreRecord> scores = {Score(1, 0, 0), Score(65535, 65535, 4294967295u),
                                     Score(65535, 1, 4294967295u), Score(1, 65535, 1),
                                     Score(3, 7, 10), Score(7, 3, 10), Score(0, 0, 0),
                                     Score(50, 0, 999999937u, 4294967295u)};
  for (int i = 0; i < 3000; ++i) {
    // Small counts make ties and exact quotients common; large ones the inexact quotients.
    const uint32_t most = i % 2 == 0 ? 60 : 65536;
    scores.push_back(Score(static_cast<uint16_t>(random() % most),
                           static_cast<uint16_t>(random() % most),
                           static_cast<uint32_t>(i % 3 == 0 ? random() % 500 : random()),
                           static_cast<uint32_t>(random())));
  }
  for (const PilotStat& stat : kPilotStats) {
    SCOPED_TRACE(std::string(stat.info.display_name));
    for (const auto& [value_of, reaches] :
         {std::pair{stat.console_value, stat.console_reaches},
          std::pair{stat.dialog_value, stat.dialog_reaches}}) {
      std::vector<double> bars = {-INFINITY, 0, INFINITY};
      for (size_t i = 0; i < scores.size(); i += 29) {
        const double value = value_of(scores[i]);
        bars.insert(bars.end(),
                    {value, std::nextafter(value, -INFINITY), std::nextafter(value, INFINITY)});
      }
      int disagreements = 0;
      for (const ScoreRecord& score : scores) {
        for (const double bar : bars)
          disagreements += reaches(score, bar) != (value_of(score) >= bar);
      }
      EXPECT_EQ(disagreements, 0);
    }
  }
}

// A table whose row is out of place, or of the other subject, fails the check every table
// passes at compile time; so does an order that repeats a statistic (see StatOrder).
template <size_t... I>
constexpr bool PassesWithRowsSwapped(size_t a, size_t b, std::index_sequence<I...>) {
  const PilotStat rows[] = {kPilotStats[I == a ? b : I == b ? a : I]...};
  return IsTableOf(StatSubject::kPilot, rows);
}
constexpr bool PassesWithRowsSwapped(size_t a, size_t b) {
  return PassesWithRowsSwapped(a, b, std::make_index_sequence<kPilotStatCount>());
}
static_assert(PassesWithRowsSwapped(3, 3));
static_assert(!PassesWithRowsSwapped(0, 7));
static_assert(!PassesWithRowsSwapped(5, 6));
static_assert(!IsTableOf(StatSubject::kPilot, kSquadStats));
static_assert(!IsTableOf(StatSubject::kSquad, kPilotStats));

TEST(StatTablesTest, EveryKindFindsItsOwnRow) {
  for (int k = 0; k <= static_cast<int>(StatKind::SquadMembers); ++k) {
    const StatKind kind = static_cast<StatKind>(k);
    EXPECT_EQ(Stat(kind).kind, kind) << k;
    EXPECT_EQ(Stat(kind).subject(), kind < K::SquadTotalPoints ? StatSubject::kPilot
                                                               : StatSubject::kSquad)
        << k;
  }
}

}  // namespace
}  // namespace zs
