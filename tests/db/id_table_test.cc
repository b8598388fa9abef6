/*
 * Checks a table that keeps one record per 32-bit ID against literal values, a std::map, or a
 * second table filled by one Put at a time. A record's version is mostly a running number, so the
 * pairs that Contents reads out show both the iteration order and which of several records with
 * one ID was kept. Filling by Put, joining two tables with PutAll and placing records in runs must
 * all end in the same state.
 */
#include "core/db/id_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace zs {
namespace {

struct Item {
  uint32_t id = 0;
  int version = 0;
};

std::vector<std::pair<uint32_t, int>> Contents(IdTable<Item>& table) {
  std::vector<std::pair<uint32_t, int>> out;
  for (auto [id, item] : table) out.emplace_back(id, item.version);
  return out;
}

TEST(IdTableTest, SizeFollowsEachProgramsRule) {
  struct Case {
    std::vector<uint32_t> ids;
    uint64_t hundred_steps;
    uint64_t largest_plus_one;
  };
  // IDs count slots from zero: 99 still fits the first 100, while 100 is the 101st slot and takes
  // a second step, giving 200. In {250, 3} the smaller ID put later must not shrink the size. The
  // largest ID gives sizes beyond 32 bits, hence the 64-bit expectations.
  const Case cases[] = {
      {{}, 0, 0},
      {{0}, 100, 1},
      {{99}, 100, 100},
      {{100}, 200, 101},
      {{250}, 300, 251},
      {{250, 3}, 300, 251},
      {{4294967295u}, 4294967300u, 4294967296u},
  };
  for (const Case& c : cases) {
    IdTable<Item> console(SizeRule::kHundredSlotSteps);
    IdTable<Item> dialog(SizeRule::kLargestIdPlusOne);
    for (uint32_t id : c.ids) {
      console.Put(id, Item{id, 0});
      dialog.Put(id, Item{id, 0});
    }
    EXPECT_EQ(console.Size(), c.hundred_steps) << c.ids.size();
    EXPECT_EQ(dialog.Size(), c.largest_plus_one) << c.ids.size();
  }
}

TEST(IdTableTest, LaterRecordReplacesEarlierAndGetMissesEmptySlots) {
  IdTable<Item> table(SizeRule::kHundredSlotSteps);
  table.Put(7, Item{7, 1});
  table.Put(7, Item{7, 2});
  table.Put(0, Item{0, 1});
  EXPECT_EQ(table.Count(), 2u);
  ASSERT_NE(table.Get(7), nullptr);
  EXPECT_EQ(table.Get(7)->version, 2);
  // 6 lies between the stored 0 and 7, the next two above both; a miss must give null, not a
  // neighbour's record.
  EXPECT_EQ(table.Get(6), nullptr);
  EXPECT_EQ(table.Get(64), nullptr);
  EXPECT_EQ(table.Get(4294967295u), nullptr);
  table.Get(0)->version = 5;
  EXPECT_EQ(table.Get(0)->version, 5);
}

TEST(IdTableTest, IteratesInAscendingOrderWhateverTheOrderOfPuts) {
  IdTable<Item> table(SizeRule::kLargestIdPlusOne);
  // The IDs sit on both sides of multiples of 64 and at the ends of the range. Those from 1u << 31
  // up would sort before 0 if compared as signed numbers.
  const std::vector<uint32_t> ids = {4294967295u, 250, 0, 63, 64, 65, 4294967232u, 1u << 31, 127};
  for (uint32_t id : ids) table.Put(id, Item{id, static_cast<int>(id % 1000)});
  const std::vector<std::pair<uint32_t, int>> expected = {
      {0, 0},     {63, 63},   {64, 64}, {65, 65}, {127, 127}, {250, 250},
      {1u << 31, static_cast<int>((1u << 31) % 1000)},
      {4294967232u, static_cast<int>(4294967232u % 1000)},
      {4294967295u, static_cast<int>(4294967295u % 1000)}};
  EXPECT_EQ(Contents(table), expected);
  for (auto [id, item] : table) EXPECT_EQ(item.id, id);
}

TEST(IdTableTest, MatchesAPlainMapOnRandomPuts) {
  std::mt19937 random(42);
  IdTable<Item> table(SizeRule::kHundredSlotSteps);
  std::map<uint32_t, int> model;
  for (int i = 0; i < 20000; ++i) {
    // Mostly clustered IDs with some spread over the whole range, many replaced.
    const uint32_t id = (i % 10 == 0) ? static_cast<uint32_t>(random())
                                      : static_cast<uint32_t>(random() % 5000);
    // With the loop counter as version, the table matches the model only if the last Put of an ID
    // wins; 18000 of the draws fall on just 5000 IDs.
    table.Put(id, Item{id, i});
    model[id] = i;
  }
  EXPECT_EQ(table.Count(), model.size());
  const std::vector<std::pair<uint32_t, int>> expected(model.begin(), model.end());
  EXPECT_EQ(Contents(table), expected);
  for (uint32_t id = 0; id < 6000; ++id) {
    const auto it = model.find(id);
    const Item* item = table.Get(id);
    ASSERT_EQ(item != nullptr, it != model.end()) << id;
    if (item) {
      EXPECT_EQ(item->version, it->second);
    }
  }
}

// first, first + 1, ... up to end.
std::vector<uint32_t> Ids(uint32_t first, uint32_t end) {
  // The end is exclusive and must not be below first, or the unsigned difference wraps to a huge
  // size.
  std::vector<uint32_t> ids(end - first);
  for (uint32_t i = 0; i < ids.size(); ++i) ids[i] = first + i;
  return ids;
}

// A table filled in two parts and put together holds what one table filled with both in turn
// holds: the same records, the later of two with one ID winning, and the same places and size.
TEST(IdTableTest, PutAllMatchesPuttingEveryRecordInTurn) {
  struct Case {
    const char* what;
    std::vector<uint32_t> first;
    std::vector<uint32_t> later;
  };
  const Case cases[] = {
      {"gapless, then gapless on from it", {1, 2, 3}, {4, 5}},
      {"gapless, then ascending past a gap", {1, 2, 3}, {7, 8}},
      {"ascending, then IDs held before", {1, 2, 3}, {2, 9}},
      {"ascending, then below the first", {5, 6}, {1, 2}},
      {"out of order, then ascending", {4, 1}, {7, 8}},
      {"empty, then out of order", {}, {9, 3, 9}},
      {"something, then empty", {3, 4}, {}},
      // Large enough for both parts' memory to be joined rather than copied.
      {"large, then large on from it", Ids(0, 100000), Ids(100000, 200000)},
      {"large, then large with IDs held before", Ids(0, 100000), Ids(50000, 150000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdTable<Item> whole(SizeRule::kLargestIdPlusOne);
    IdTable<Item> first(SizeRule::kLargestIdPlusOne);
    IdTable<Item> later(SizeRule::kLargestIdPlusOne);
    // One counter runs through both parts and moves on only in the second Put of each pair, so
    // both tables get equal records. For {1, 2, 3} then {2, 9} the versions are 0 to 4, and ID 2
    // must end with 3, not 1.
    int version = 0;
    for (uint32_t id : c.first) {
      whole.Put(id, Item{id, version});
      first.Put(id, Item{id, version++});
    }
    for (uint32_t id : c.later) {
      whole.Put(id, Item{id, version});
      later.Put(id, Item{id, version++});
    }
    first.PutAll(later);
    EXPECT_EQ(later.Count(), 0u);
    EXPECT_EQ(first.Size(), whole.Size());
    EXPECT_EQ(Contents(first), Contents(whole));
    EXPECT_EQ(first.Gapless(), whole.Gapless());
    // The small cases use no ID above 9, so this covers their stored IDs and absent ones such as 0
    // and 10; for the large cases it is only a sample.
    for (uint32_t id = 0; id < 11; ++id) EXPECT_EQ(first.IndexOf(id), whole.IndexOf(id)) << id;
  }
}

// A table filled by place in runs, as a file read in pieces fills it, holds what one table
// filled by Put in the order of the places holds, before and after it is settled.
TEST(IdTableTest, PlacesFilledInRunsMatchPuttingEveryRecordInTurn) {
  struct Case {
    const char* what;
    std::vector<std::vector<uint32_t>> runs;
  };
  const Case cases[] = {
      {"gapless across the runs", {{1, 2, 3}, {4, 5}, {6}}},
      {"a gap where a run starts", {{1, 2, 3}, {7, 8}}},
      {"a gap inside a run", {{1, 3}, {4}}},
      {"a run below the one before", {{5, 6}, {1, 2}}},
      {"an ID again where a run starts", {{1, 2, 3}, {3, 4}}},
      {"an ID again inside a run", {{2, 2}, {3}}},
      {"out of order inside a run", {{4, 1}, {7, 8}}},
      {"empty runs around one", {{}, {9, 3, 9}, {}}},
      {"nothing", {{}, {}}},
      {"the largest IDs", {{4294967294u}, {4294967295u}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdTable<Item> whole(SizeRule::kHundredSlotSteps);
    IdTable<Item> placed(SizeRule::kHundredSlotSteps);
    // Repeats count too: {9, 3, 9} needs three places though two IDs remain in the end. OpenPlaces
    // gets this total before the first PlaceAt and must succeed for zero as well.
    size_t count = 0;
    for (const std::vector<uint32_t>& run : c.runs) count += run.size();
    ASSERT_TRUE(placed.OpenPlaces(count));
    // Each run has its own PlacedRun, even an empty one that notes nothing, while place counts on
    // across runs: in {1, 2, 3}, {4, 5} ID 4 goes to place 3. Note gets a run's IDs in the order
    // of their places, and ClosePlaces gets the runs in that order once all are filled.
    std::vector<IdTable<Item>::PlacedRun> runs(c.runs.size());
    int version = 0;
    size_t place = 0;
    for (size_t r = 0; r < c.runs.size(); ++r) {
      for (uint32_t id : c.runs[r]) {
        whole.Put(id, Item{id, version});
        placed.PlaceAt(place++, id, Item{id, version++});
        runs[r].Note(id);
      }
    }
    placed.ClosePlaces(runs);
    // These checks run before Contents iterates the tables, and Gapless is asked again afterwards,
    // so an answer that iterating changes would show.
    EXPECT_EQ(placed.Size(), whole.Size());
    EXPECT_EQ(placed.Gapless(), whole.Gapless());
    for (uint32_t id = 0; id < 11; ++id) EXPECT_EQ(placed.IndexOf(id), whole.IndexOf(id)) << id;
    EXPECT_EQ(Contents(placed), Contents(whole));
    EXPECT_EQ(placed.Count(), whole.Count());
    EXPECT_EQ(placed.Gapless(), whole.Gapless());
  }
}

TEST(IdTableTest, PlacesAreFoundAlikeWithAndWithoutGaps) {
  std::mt19937 random(7);
  for (const bool gapless : {true, false}) {
    SCOPED_TRACE(gapless ? "gapless" : "scattered");
    IdTable<Item> table(SizeRule::kLargestIdPlusOne);
    std::vector<uint32_t> ids;
    // Gapless IDs are 500 to 3499, so 499 and 3500 are the nearest misses. Setting the lowest bit
    // makes scattered IDs odd, which leaves a gap between any two different ones.
    for (uint32_t i = 0; i < 3000; ++i)
      ids.push_back(gapless ? 500 + i : static_cast<uint32_t>(random()) | 1u);
    for (uint32_t id : ids) table.Put(id, Item{id, 0});
    table.Settle();
    EXPECT_EQ(table.Gapless(), gapless);
    const IdPlaces<Item> places(table);
    for (uint32_t id : ids) {
      const size_t place = places.Find(id);
      ASSERT_NE(place, IdTable<Item>::kNotFound) << id;
      EXPECT_EQ(table.IdAt(place), id);
      EXPECT_EQ(place, table.IndexOf(id));
    }
    // Even IDs are never stored in the scattered table; around the gapless run neither.
    for (uint32_t id : {0u, 2u, 499u, 3500u, 4294967294u})
      EXPECT_EQ(places.Find(id), IdTable<Item>::kNotFound) << id;
  }
}

TEST(IdTableTest, ClearEmptiesTheTableForReuse) {
  IdTable<Item> table(SizeRule::kLargestIdPlusOne);
  table.Put(500, Item{500, 1});
  table.Clear();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Count(), 0u);
  EXPECT_EQ(table.Get(500), nullptr);
  EXPECT_TRUE(Contents(table).empty());
  table.Put(3, Item{3, 1});
  // The size is 4, not 501: Clear must also forget the largest ID put before it.
  EXPECT_EQ(table.Size(), 4u);
  EXPECT_EQ(Contents(table), (std::vector<std::pair<uint32_t, int>>{{3, 1}}));
}

}  // namespace
}  // namespace zs
