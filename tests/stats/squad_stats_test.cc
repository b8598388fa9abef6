/*
 * Checks the squad statistics as the console and the dialog program each work them out: sort
 * value, printed text, and which squads a list admits. Every case starts from a hand-built record
 * of squad sums, passed to the functions in the row that SquadStatOf returns for a kind. Expected
 * results are laid out by position in kOrder, so that order ties the tables to the loops that read
 * them. If it changes, the figures and the strings of 0s and 1s must be rearranged with it.
 */
#include "core/stats/squad_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/message_buffer.h"

namespace zs {
namespace {

using K = StatKind;

// Statistic order of the tables below.
constexpr const SquadOrder& kOrder = kConsoleSquadOrder;

// Takes sums over the whole squad, not averages: 800 kill points and 100 flag points for 2 members
// must give 900 in total and 450 per member. Every squad gets the same SquadID, so cases differ
// only in the five arguments.
SquadRecord Aggregated(uint32_t members, uint64_t kills, uint64_t deaths, double kill_points,
                       double flag_points) {
  SquadRecord squad;
  squad.SquadID = 1;
  squad.MemberCount = members;
  squad.TotalKills = kills;
  squad.TotalDeaths = deaths;
  squad.TotalKillPoints = kill_points;
  squad.TotalFlagPoints = flag_points;
  return squad;
}

// The text function gets the record besides the value because the value alone isn't enough: a
// deathless squad with 12 kills has the value 1000012 but prints "--- (12/0)".
std::string ConsoleText(StatKind kind, const SquadRecord& squad) {
  const SquadStat& stat = SquadStatOf(kind);
  MessageBuffer message;
  stat.console_text(squad, stat.console_value(squad), message);
  // The buffer goes on composing messages in whole numbers.
  EXPECT_EQ(message.Digits(), 0);
  return std::string(message.Text());
}

// Passes the value the dialog sorts by, which for the rating is already cut to a whole number. In
// the two-pilot case that value is 74 while the text must read "75", so the text has to come from
// the sums in the record.
std::string DialogText(StatKind kind, const SquadRecord& squad) {
  const SquadStat& stat = SquadStatOf(kind);
  return stat.dialog_text(squad, stat.dialog_value(squad));
}

// What one statistic must give for one squad. Value and text are stated separately for each
// program since they can differ in rounding and layout.
struct StatFigures {
  double console_value;
  std::string console_text;
  double dialog_value;
  std::string dialog_text;
};

struct FiguresCase {
  std::string name;
  SquadRecord squad;
  StatFigures figures[8];  // in kOrder
};

// The rating expected here is (10 * kill points + 100 * kill surplus) / (kills + 100). For two
// pilots that is (8000 + 200) / 110 = 74.5..., which the console keeps as a fraction and the
// dialog cuts to 74.
TEST(SquadStatsTest, ValuesAndValueTextsOfBothPrograms) {
  const FiguresCase cases[] = {
      // Two pilots with (4, 2, 300, 100) and (6, 6, 500, 0).
      {"two pilots",
       Aggregated(2, 10, 8, 800, 100),
       {{900, "900", 900, "900"},
        {450, "450.00", 450, "450.00"},
        {80, "80.0", 80, "80.00"},
        {10, "10", 10, "10"},
        {8, "8", 8, "8"},
        {1.25, "1.250", 1.25, "1.250\t(10/8)"},
        {8200.0 / 110, "75", 74, "75"},
        {2, "2", 2, "2"}}},
      {"deathless",
       Aggregated(3, 12, 0, 600, 0),
       {{600, "600", 600, "600"},
        {200, "200.00", 200, "200.00"},
        {50, "50.0", 50, "50.00"},
        {12, "12", 12, "12"},
        {0, "0", 0, "0"},
        {1000012, "--- (12/0)", 1000012, "----\t(12/0)"},
        {7200.0 / 112, "64", 64, "64"},
        {3, "3", 3, "3"}}},
      {"rating rounds up in the text and down in the dialog's sort value",
       Aggregated(1, 10, 4, 500, 0),
       {{500, "500", 500, "500"},
        {500, "500.00", 500, "500.00"},
        {50, "50.0", 50, "50.00"},
        {10, "10", 10, "10"},
        {4, "4", 4, "4"},
        {2.5, "2.500", 2.5, "2.500\t(10/4)"},
        {5600.0 / 110, "51", 50, "51"},
        {1, "1", 1, "1"}}},
      // More deaths than kills: the kill surplus counts 0, not -6.
      {"fewer kills than deaths",
       Aggregated(1, 4, 10, 208, 0),
       {{208, "208", 208, "208"},
        {208, "208.00", 208, "208.00"},
        {52, "52.0", 52, "52.00"},
        {4, "4", 4, "4"},
        {10, "10", 10, "10"},
        {0.4, "0.400", 0.4, "0.400\t(4/10)"},
        {20, "20", 20, "20"},
        {1, "1", 1, "1"}}},
      // Sums beyond 32 bits are neither wrapped nor printed signed.
      {"sums beyond 32 bits",
       Aggregated(1, 5000000000u, 4294967297u, 3.0 * 4294967295u, 4294967295u),
       {{17179869180.0, "17179869180", 17179869180.0, "17179869180"},
        {17179869180.0, "17179869180.00", 17179869180.0, "17179869180.00"},
        {12884901885.0 / 5000000000.0, "2.6", 12884901885.0 / 5000000000.0, "2.58"},
        {5000000000.0, "5000000000", 5000000000.0, "5000000000"},
        {4294967297.0, "4294967297", 4294967297.0, "4294967297"},
        {5000000000.0 / 4294967297.0, "1.164", 5000000000.0 / 4294967297.0,
         "1.164\t(5000000000/4294967297)"},
        {(100.0 * 705032703 + 128849018850.0) / 5000000100.0, "40", 39, "40"},
        {1, "1", 1, "1"}}},
  };
  for (const FiguresCase& c : cases) {
    // The 8 has to match both the length of figures and the number of kinds in kOrder.
    for (size_t i = 0; i < 8; ++i) {
      const StatKind kind = kOrder[i];
      const SquadStat& stat = SquadStatOf(kind);
      const StatFigures& f = c.figures[i];
      SCOPED_TRACE(c.name + " / " + std::string(Stat(kind).display_name));
      // Allows a difference of a few units in the last place, since quotients such as 8200 / 110
      // have no exact double.
      EXPECT_DOUBLE_EQ(stat.console_value(c.squad), f.console_value);
      EXPECT_EQ(ConsoleText(kind, c.squad), f.console_text);
      EXPECT_DOUBLE_EQ(stat.dialog_value(c.squad), f.dialog_value);
      EXPECT_EQ(DialogText(kind, c.squad), f.dialog_text);
    }
  }
}

TEST(SquadStatsTest, DeathlessSquadsOutrankFinerRatiosAndRankAmongThemselvesByKills) {
  const SquadRecord few = Aggregated(1, 3, 0, 0, 0);
  const SquadRecord many = Aggregated(1, 30, 0, 0, 0);
  // A ratio of 999999, just under the 1000003 that a deathless squad with 3 kills gets by the
  // 1000000 + kills pattern of the table above.
  const SquadRecord sharp = Aggregated(1, 999999, 1, 0, 0);
  const SquadStat& ratio = SquadStatOf(K::SquadRatio);
  for (auto value : {ratio.console_value, ratio.dialog_value}) {
    EXPECT_GT(value(many), value(few));
    EXPECT_GT(value(few), value(sharp));
  }
}

struct CandidateCase {
  std::string name;
  SquadRecord squad;
  SquadBounds bounds;  // MinMembers, MinKills
  // '1' where the squad qualifies, in kOrder.
  std::string console;
  std::string dialog;
};

// The console admits a squad that is exactly on a bound, while the dialog wants more than both
// bounds for the two averages, ratio and rating. For total, wins, losses and members the dialog
// ignores the bounds but drops a squad whose own figure is 0: with 0 kills, 3 deaths and 50 points
// it gives "10001001", without wins. The console applies MinMembers to every list except members.
TEST(SquadStatsTest, WhichSquadsQualifyInEachProgram) {
  const CandidateCase cases[] = {
      // The worked two-pilot squad, exactly on both bounds.
      {"on both bounds", Aggregated(2, 10, 8, 800, 100), {2, 10}, "11111111", "10011001"},
      {"on the member bound", Aggregated(2, 11, 8, 800, 100), {2, 10}, "11111111", "10011001"},
      {"on the kill bound", Aggregated(3, 10, 8, 800, 100), {2, 10}, "11111111", "10011001"},
      {"one above both bounds", Aggregated(3, 11, 2, 110, 0), {2, 10}, "11111111", "11111111"},
      {"below the member bound", Aggregated(4, 20, 5, 100, 0), {5, 10}, "00000001", "10011001"},
      {"below the kill bound", Aggregated(6, 9, 5, 100, 0), {5, 10}, "10011001", "10011001"},
      {"members without scores", Aggregated(5, 0, 0, 0, 0), {5, 0}, "10011001", "00000001"},
      // MinKills 0 still keeps a killless squad out of the lists that divide by kills.
      {"no kills with both bounds 0", Aggregated(2, 0, 3, 0, 50), {0, 0}, "10011001", "10001001"},
      // The dialog's average points also leaves out a squad whose average is 0.
      {"kills without points", Aggregated(3, 5, 0, 0, 0), {0, 0}, "11111111", "00110111"},
      {"no members", Aggregated(0, 0, 0, 0, 0), {0, 0}, "10011001", "00000000"},
      {"no members above a member bound", Aggregated(0, 0, 0, 0, 0), {3, 0}, "00000001",
       "00000000"},
  };
  for (const CandidateCase& c : cases) {
    std::string console;
    std::string dialog;
    // Appends one character per kind in kOrder, so a mismatch shows the whole pattern and the
    // position names the list.
    for (StatKind kind : kOrder) {
      const SquadStat& stat = SquadStatOf(kind);
      console += stat.console_candidate(c.squad, c.bounds) ? '1' : '0';
      dialog += stat.dialog_candidate(c.squad, c.bounds) ? '1' : '0';
    }
    EXPECT_EQ(console, c.console) << c.name;
    EXPECT_EQ(dialog, c.dialog) << c.name;
  }
}

// The squad pass offers squads without scores only to the lists not marked as needing kills.
TEST(SquadStatsTest, ListsMarkedAsNeedingKillsAreThoseThatRefuseAKilllessSquad) {
  for (const SquadStat& stat : kSquadStats) {
    SCOPED_TRACE(stat.info.display_name);
    // Both bounds are 0 and the squad has members, deaths and points, so only the missing kills
    // can make a list refuse it.
    EXPECT_EQ(stat.console_candidate(Aggregated(2, 0, 3, 0, 50), {0, 0}), !stat.info.needs_kills);
  }
}

}  // namespace
}  // namespace zs
