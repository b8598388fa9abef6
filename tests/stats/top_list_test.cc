/*
 * Checks the ranked list against a plain model that stable-sorts the offers from highest to lowest
 * and cuts them to the limit. Offers go in one by one, as a batch of candidates or as finished
 * rows, and both sides are turned into "name=value" text before they are compared, so a mismatch
 * prints readable rows. Random values come from small ranges to make ties frequent, because the
 * order among equals is what the cut depends on. The random engines have fixed seeds.
 */
#include "core/stats/top_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace zs {
namespace {

RankedEntry Entry(const std::string& name, double value) {
  RankedEntry entry;
  entry.Name = NameText(std::string_view(name));
  entry.Value = value;
  return entry;
}

// The rows as "name=value", best first.
std::vector<std::string> Rows(const TopList& list) {
  std::vector<std::string> rows;
  for (const RankedEntry& row : list) {
    std::string text(row.Name.view());
    text += "=";
    // Prints six decimals, 2.5 as "2.500000", just as Model does, so the two texts can be compared
    // directly.
    text += std::to_string(row.Value);
    rows.push_back(text);
  }
  return rows;
}

// What the list must hold: everything offered, stably sorted highest first, cut to TopX.
std::vector<std::string> Model(std::vector<std::pair<std::string, double>> offered, uint32_t top_x) {
  // The strict ">" leaves equal values in offer order: 5, 9, 5 offered as p0, p1, p2 becomes p1,
  // p0, p2.
  std::stable_sort(offered.begin(), offered.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  // Cuts only when there is too much, since resizing 300 offers to 1000 would pad the model with
  // empty names.
  if (offered.size() > top_x) offered.resize(top_x);
  std::vector<std::string> rows;
  for (const auto& [name, value] : offered) {
    std::string text = name;
    text += "=";
    text += std::to_string(value);
    rows.push_back(text);
  }
  return rows;
}

// The index in the name tells tied offers apart; without it a wrong order among equals would go
// unnoticed.
std::vector<std::pair<std::string, double>> Offers(const std::vector<double>& values) {
  std::vector<std::pair<std::string, double>> offers;
  for (size_t i = 0; i < values.size(); ++i) {
    std::string name = "p";
    name += std::to_string(i);
    offers.emplace_back(name, values[i]);
  }
  return offers;
}

TEST(TopListTest, HoldsTheStablySortedCutOfEverythingOffered) {
  std::mt19937 random(20010707);
  std::uniform_int_distribution<int> few_values(0, 9);  // many ties
  std::vector<double> shuffled(600);
  for (double& v : shuffled) v = few_values(random);
  std::vector<double> ascending(300);
  // Integer division gives runs of three equal values: 0, 0, 0, 1, 1, 1 and so on up to 99.
  for (size_t i = 0; i < ascending.size(); ++i) ascending[i] = static_cast<double>(i / 3);
  std::vector<double> descending(ascending.rbegin(), ascending.rend());

  for (const auto* values : {&shuffled, &ascending, &descending}) {
    const auto offers = Offers(*values);
    // Covers no room at all, a single place, partial cuts, and a limit above both 300 and 600 that
    // the list never reaches.
    for (uint32_t top_x : {0u, 1u, 7u, 100u, 1000u}) {
      SCOPED_TRACE(::testing::Message() << "top_x " << top_x << ", " << offers.size() << " offers");
      TopList list;
      for (const auto& [name, value] : offers) list.InsertRanked(Entry(name, value), top_x);
      EXPECT_EQ(Rows(list), Model(offers, top_x));
      EXPECT_EQ(list.Count(), std::min<size_t>(top_x, offers.size()));
    }
  }
}

TEST(TopListTest, FullListKeepsItsLastRowAgainstAnEqualNewcomer) {
  TopList list;
  list.InsertRanked(Entry("a", 9), 3);
  list.InsertRanked(Entry("b", 5), 3);
  list.InsertRanked(Entry("c", 2), 3);

  // The list is full and "late" only equals the last row, so "c" keeps its place; 2.5 below is
  // enough to displace it.
  list.InsertRanked(Entry("late", 2), 3);
  EXPECT_EQ(Rows(list), Model({{"a", 9}, {"b", 5}, {"c", 2}}, 3));

  list.InsertRanked(Entry("above", 2.5), 3);
  EXPECT_EQ(Rows(list), Model({{"a", 9}, {"b", 5}, {"above", 2.5}}, 3));

  // Equal to the top: enters below the earlier one and pushes the rest down.
  list.InsertRanked(Entry("second", 9), 3);
  EXPECT_EQ(Rows(list), Model({{"a", 9}, {"second", 9}, {"b", 5}}, 3));
}

TEST(TopListTest, WouldEnterTellsWhetherTheOfferTakesAPlace) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> few_values(0, 20);
  for (uint32_t top_x : {0u, 1u, 25u}) {
    TopList list;
    for (int i = 0; i < 400; ++i) {
      const double value = few_values(random);
      // Has to be asked before the insert, which may itself change the last row that the answer
      // depends on.
      const bool would_enter = list.WouldEnter(value, top_x);
      std::string name = "n";
      // A name of its own for each offer, so the search below cannot mistake an earlier row for
      // this one.
      name += std::to_string(i);
      list.InsertRanked(Entry(name, value), top_x);
      bool entered = false;
      for (const RankedEntry& row : list) entered = entered || row.Name == name;
      ASSERT_EQ(would_enter, entered) << "offer " << i << " of value " << value << ", top_x " << top_x;
    }
  }
}

TEST(TopListTest, ClearEmptiesAndTheListFillsAgainInOfferOrder) {
  TopList list;
  for (int i = 0; i < 5; ++i) list.InsertRanked(Entry("old", 4), 10);
  list.ClearTopList();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_TRUE(list.begin() == list.end());
  // An empty list with one place takes even a value of 0.
  EXPECT_TRUE(list.WouldEnter(0, 1));

  list.InsertRanked(Entry("x", 1), 2);
  list.InsertRanked(Entry("y", 1), 2);
  // Ties with "y" when both places are taken, so it stays out.
  list.InsertRanked(Entry("z", 1), 2);
  EXPECT_EQ(Rows(list), Model({{"x", 1}, {"y", 1}}, 2));
}

TEST(TopListTest, TakenCandidatesRankLikeOffersAndMakeTheirRowsOnceOnFirstLook) {
  std::mt19937 random(1999);
  std::uniform_int_distribution<int> few_values(0, 9);
  std::vector<double> values(500);
  for (double& v : values) v = few_values(random);
  const auto offers = Offers(values);
  // The last limit is the largest uint32_t: adding one to it would wrap to 0, and storage sized by
  // it instead of by the offers would be huge.
  for (uint32_t top_x : {0u, 1u, 30u, 4294967295u}) {
    SCOPED_TRACE(::testing::Message() << "top_x " << top_x);
    // Offered in a scrambled order: ties rank by slot, the offer's place in `offers`.
    std::vector<uint32_t> order(offers.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    Candidates candidates(top_x);
    // The index i serves as both slot and source, so the row maker can find the name again through
    // the source.
    for (uint32_t i : order)
      if (candidates.MayEnter(values[i], i)) candidates.Add(values[i], i, i);

    TopList list;
    // Outranks every candidate, whose values end at 9, so it would show at the top if taking
    // candidates merged with the old rows instead of replacing them.
    list.InsertRanked(Entry("stale", 100), 5);
    int made = 0;
    // The callback runs later, when the rows are first looked at, so what it captures by reference
    // has to live until then. Its i is a place among the kept offers, not an index into `offers`.
    list.TakeCandidates(std::move(candidates),
                        [&](std::span<const Candidates::Offer> kept, size_t i) {
                          ++made;
                          return Entry(offers[kept[i].source].first, kept[i].value);
                        });
    EXPECT_EQ(list.Count(), std::min<size_t>(top_x, offers.size()));
    // Asking for the count has not made a row yet.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(Rows(list), Model(offers, top_x));
    // The second look must reuse the rows of the first; making them again would double `made`.
    EXPECT_EQ(Rows(list), Model(offers, top_x));
    EXPECT_EQ(made, static_cast<int>(list.Count()));

    list.ClearTopList();
    EXPECT_EQ(list.Count(), 0u);
    list.InsertRanked(Entry("again", 1), 2);
    EXPECT_EQ(Rows(list), Model({{"again", 1}}, 2));
  }
}

TEST(TopListTest, RowsMadeAheadReplaceTheListInTheirOrder) {
  TopList list;
  list.InsertRanked(Entry("stale", 100), 5);
  // What it hands back is storage only: no row of the list it held comes with it.
  EXPECT_TRUE(list.TakeRows({Entry("a", 9), Entry("b", 9), Entry("c", 2)}).empty());
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_EQ(Rows(list), Model({{"a", 9}, {"b", 9}, {"c", 2}}, 3));
  // Three rows give way to one, so nothing of the longer list may linger behind the new row.
  EXPECT_TRUE(list.TakeRows({Entry("d", 1)}).empty());
  EXPECT_EQ(Rows(list), Model({{"d", 1}}, 1));
  list.ClearTopList();
  EXPECT_EQ(list.Count(), 0u);
  list.InsertRanked(Entry("again", 1), 2);
  EXPECT_EQ(Rows(list), Model({{"again", 1}}, 2));
}

}  // namespace
}  // namespace zs
