#include "core/stats/candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace zs {
namespace {

using Pair = std::pair<double, uint32_t>;  // value, slot

std::vector<Pair> Kept(Candidates& candidates) {
  std::vector<Pair> kept;
  for (const Candidates::Offer& offer : candidates.Best()) {
    EXPECT_EQ(offer.source, offer.slot + 1);
    kept.emplace_back(offer.value, offer.slot);
  }
  return kept;
}

// Two halves of a walk gathered apart and merged keep what one gathering of the whole walk
// keeps: the best top_x by value, ties by slot. The sizes reach past the one from which the
// offers live in a large block, one half or both, so that merging grows or joins them.
TEST(CandidatesTest, MergedHalvesKeepWhatOneWalkKeeps) {
  std::mt19937 random(2024);
  for (size_t n : {size_t{500}, size_t{120000}}) {
    std::uniform_int_distribution<int> few_values(0, static_cast<int>(n / 50));
    std::vector<double> values(n);
    for (double& v : values) v = few_values(random);
    std::vector<uint32_t> order(n);
    for (uint32_t i = 0; i < n; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<Pair> model;
    for (uint32_t i = 0; i < n; ++i) model.emplace_back(values[i], i);
    std::sort(model.begin(), model.end(), [](const Pair& a, const Pair& b) {
      return a.first > b.first || (a.first == b.first && a.second < b.second);
    });

    for (uint32_t top_x : {0u, 1u, 30u, 100000u, 4294967295u}) {
      for (size_t split : {size_t{0}, n / 3, n / 2, n}) {
        SCOPED_TRACE(::testing::Message()
                     << n << " offers, top_x " << top_x << ", split " << split);
        Candidates first(top_x);
        Candidates second(top_x);
        for (size_t k = 0; k < n; ++k) {
          const uint32_t i = order[k];
          Candidates& half = k < split ? first : second;
          if (half.MayEnter(values[i], i)) half.Add(values[i], i, i + 1);
        }
        // A look at a half ranks it; merging must still see what it holds.
        Kept(second);
        first.Merge(std::move(second));
        const std::vector<Pair> kept = Kept(first);
        const std::vector<Pair> expected(model.begin(),
                                         model.begin() + std::min<size_t>(top_x, n));
        ASSERT_EQ(kept, expected);
        EXPECT_EQ(first.Kept(), expected.size());
      }
    }
  }
}

}  // namespace
}  // namespace zs
