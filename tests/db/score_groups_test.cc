#include "core/db/score_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/db/database_loader.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

// A record as the tests write it: its number, score ID and a kills value that tells which of
// two records with one number was kept.
struct Rec {
  uint32_t number, score_id, kills;
};

ScoreRecord Record(const Rec& r) {
  ScoreRecord record;
  record.RecordNumber = r.number;
  record.ScoreID = r.score_id;
  record.UserID = 1;
  record.Kills = static_cast<uint16_t>(r.kills);
  return record;
}

// "id: number/kills number/kills; id: ..." over the groups in order. Each score ID's records
// must lie together, the score IDs ascending.
std::string Describe(const ScoreGroups& groups) {
  const std::span<const ScoreRecord> all = groups.All();
  std::ostringstream text;
  for (size_t i = 0; i < all.size(); ++i) {
    if (i == 0 || all[i].ScoreID != all[i - 1].ScoreID) {
      if (i > 0) {
        EXPECT_LT(all[i - 1].ScoreID, all[i].ScoreID);
        text << "; ";
      }
      text << all[i].ScoreID << ":";
    }
    text << " " << all[i].RecordNumber << "/" << all[i].Kills;
  }
  if (!all.empty()) text << "; ";
  return text.str();
}

struct GroupCase {
  const char* what;
  std::vector<Rec> read;  // in file order
  std::string groups;
  uint64_t size;
};

const GroupCase kGroupCases[] = {
    {"nothing", {}, "", 0},
    {"ascending numbers, interleaved score IDs",
     {{0, 7, 1}, {1, 3, 2}, {2, 7, 3}, {5, 3, 4}},
     "3: 1/2 5/4; 7: 0/1 2/3; ",
     100},
    {"numbers in any order, each once, keep the order read",
     {{900, 2, 1}, {4, 2, 2}, {4000000000, 1, 3}, {50, 2, 4}},
     "1: 4000000000/3; 2: 900/1 4/2 50/4; ",
     4000000100},
    {"of one number in one group the later stays",
     {{8, 2, 1}, {3, 2, 2}, {8, 2, 3}},
     "2: 3/2 8/3; ",
     100},
    {"a later record with the number moves it to another group, which may empty one",
     {{8, 2, 1}, {9, 5, 2}, {8, 5, 3}, {99, 4, 4}, {99, 2, 5}},
     "2: 99/5; 5: 8/3 9/2; ",
     100},
    {"three records with one number in three groups",
     {{6, 1, 1}, {6, 2, 2}, {7, 1, 3}, {6, 3, 4}},
     "1: 7/3; 3: 6/4; ",
     100},
    {"a number of the ascending start comes again after the order breaks",
     {{1, 1, 1}, {5, 1, 2}, {9, 1, 3}, {2, 1, 4}, {5, 1, 5}},
     "1: 1/1 2/4 5/5 9/3; ",
     100},
    {"a later record takes a number from its group into another",
     {{5, 1, 1}, {6, 1, 2}, {5, 2, 3}, {1, 1, 4}},
     "1: 1/4 6/2; 2: 5/3; ",
     100},
};

// Writes the records as score.dat and loads the zone with it, so that both ways of loading are
// taken: ascending files go through the counted placing, others through grouping in place.
class ScoreGroupsLoadTest : public ::testing::Test {
 protected:
  void Load(const std::vector<Rec>& read) {
    ExtractSettings settings;
    settings.General.DatUser = dir / "user.dat";
    settings.General.DatSquad = dir / "squad.dat";
    settings.General.DatScore = dir / "score.dat";
    std::string bytes;
    for (const Rec& r : read) bytes += EncodeScoreRecord(Record(r));
    testing::WriteFile(settings.General.DatUser, "");
    testing::WriteFile(settings.General.DatSquad, "");
    testing::WriteFile(settings.General.DatScore, bytes);
    LoadDatabases(settings, tables, reporter);
  }

  testing::TempDir dir;
  ScoreTables tables;
  testing::RecordingReporter reporter;
};

TEST_F(ScoreGroupsLoadTest, GroupsByScoreIdAndKeepsTheLaterOfOneNumber) {
  for (const GroupCase& c : kGroupCases) {
    SCOPED_TRACE(c.what);
    Load(c.read);
    EXPECT_EQ(Describe(tables.Scores), c.groups);
    EXPECT_EQ(tables.Scores.Size(), c.size);
  }
}

TEST(ScoreIdNumbersTest, NumbersIdsInOrderOfFirstAppearanceThroughGrowth) {
  ScoreIdNumbers numbers;
  for (uint32_t i = 0; i < 1000; ++i) EXPECT_EQ(numbers.Add(4294967295u - 7 * i), i);
  for (uint32_t i = 0; i < 1000; ++i) EXPECT_EQ(numbers.Add(4294967295u - 7 * i), i);
  EXPECT_EQ(numbers.Find(4294967295u - 7 * 999), 999u);
  EXPECT_EQ(numbers.Find(1), ScoreIdNumbers::kAbsent);
  EXPECT_EQ(numbers.ids().size(), 1000u);
}

TEST(AnyNumberTwiceTest, FindsARepeatInAnyByteAndLeavesTheNumbersSorted) {
  struct Case {
    std::vector<uint32_t> numbers;
    bool twice;
  };
  const Case cases[] = {
      {{}, false},
      {{7}, false},
      {{0x01000000, 0x00000001, 0x00010000, 0x00000100}, false},
      {{0xFFFFFFFF, 3, 0xFFFFFFFE, 0xFFFFFFFF}, true},
      {{0x12345678, 0x12345679, 0x12345678}, true},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> numbers = c.numbers;
    EXPECT_EQ(AnyNumberTwice(numbers), c.twice);
    std::vector<uint32_t> sorted = c.numbers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(numbers, sorted);
  }
}

// Two halves of a file, each sorted apart: a number may repeat within either or across them.
TEST(AnyNumberTwiceTest, FindsARepeatWithinOrAcrossTwoSortedRuns) {
  struct Case {
    std::vector<uint32_t> first, second;
    bool twice;
  };
  const Case cases[] = {
      {{}, {}, false},
      {{1, 5, 9}, {}, false},
      {{}, {2, 2}, true},
      {{1, 5, 9}, {2, 6, 10}, false},
      {{1, 5, 9}, {0, 9}, true},
      {{0, 4, 4}, {7}, true},
      {{4000000000u}, {1, 4000000000u}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnyNumberTwice(c.first, c.second), c.twice);
    EXPECT_EQ(AnyNumberTwice(c.second, c.first), c.twice);
  }
}

// Whether any of the numbers of two runs in no order is held twice, by sorting them all.
bool SortedAnyTwice(std::vector<uint32_t> first, const std::vector<uint32_t>& second) {
  first.insert(first.end(), second.begin(), second.end());
  std::sort(first.begin(), first.end());
  return std::adjacent_find(first.begin(), first.end()) != first.end();
}

// Two halves of a file in no order, their numbers grouped by their top bits and each group
// checked apart, on one thread or split between two.
TEST(AnyNumberTwiceTest, FindsARepeatWithinOrAcrossTwoRunsInNoOrder) {
  struct Case {
    const char* what;
    std::vector<uint32_t> first, second;
  };
  std::vector<Case> cases = {
      {"empty", {}, {}},
      {"one", {7}, {}},
      {"extremes", {0xFFFFFFFF, 0}, {0xFFFFFFFE, 1}},
      {"both extremes twice", {0xFFFFFFFF, 0}, {0, 5}},
      {"within the second", {9, 1}, {4, 8, 4}},
      {"small numbers", {3, 1, 2}, {6, 5, 4, 0}},
      // Groups of 2^21 numbers here; two threads split them after the first group.
      {"twice just above the split", {0, 1, 2, 1u << 21}, {1u << 21, 0xFFFFFFFF}},
      {"twice just below the split", {1, 2, 3}, {3, 1u << 21, 0xFFFFFFFF}},
  };
  std::mt19937 random(11);
  // Scattered over the whole range; a dense range in no order; and numbers bunched far below
  // the largest, so that one group holds nearly all of them.
  for (const bool scattered : {true, false}) {
    Case spread{scattered ? "scattered" : "dense", {}, {}};
    std::vector<uint32_t> all(200000);
    std::iota(all.begin(), all.end(), 0u);
    // An odd factor takes distinct numbers to distinct numbers.
    if (scattered)
      for (uint32_t& n : all) n = n * 0x9E3779B9u + 12345u;
    std::shuffle(all.begin(), all.end(), random);
    spread.first.assign(all.begin(), all.begin() + 100000);
    spread.second.assign(all.begin() + 100000, all.end());
    cases.push_back(spread);
  }
  Case bunched{"bunched", {}, {4000000000u}};
  for (uint32_t n = 0; n < 20000; ++n) bunched.first.push_back(n * 7 % 20011);
  cases.push_back(bunched);
  // Each case as it is, and with a number of the first run repeated in the other (and in its
  // own), where there is one.
  const size_t plain = cases.size();
  for (size_t i = 0; i < plain; ++i) {
    if (cases[i].first.empty()) continue;
    Case across = cases[i];
    across.what = "repeated across";
    across.second.push_back(across.first[across.first.size() / 3]);
    cases.push_back(across);
    Case within = cases[i];
    within.what = "repeated within";
    within.first.insert(within.first.begin(), within.first.back());
    cases.push_back(within);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t largest = 0;
    for (const auto* run : {&c.first, &c.second})
      for (const uint32_t n : *run) largest = std::max(largest, n);
    const bool want = SortedAnyTwice(c.first, c.second);
    for (const bool two_threads : {false, true}) {
      EXPECT_EQ(AnyNumberTwiceInEither(c.first, c.second, largest, two_threads), want);
      EXPECT_EQ(AnyNumberTwiceInEither(c.second, c.first, largest, two_threads), want);
    }
  }
}

}  // namespace
}  // namespace zs
