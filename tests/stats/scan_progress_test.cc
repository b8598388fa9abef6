#include "core/stats/scan_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace zs {
namespace {

// The share must be the exact integer quotient whatever the order of the slots: walks over
// ascending record numbers reuse it, walks over scattered ones work it out every time.
TEST(SlotShareTest, IsTheExactQuotientForSlotsInAnyOrder) {
  std::mt19937_64 random(77);
  for (uint64_t size : {uint64_t{1}, uint64_t{7}, uint64_t{100}, uint64_t{12345},
                        uint64_t{1000000}, uint64_t{4294967300}, uint64_t{8589934592}}) {
    for (uint64_t scale : {uint64_t{100}, uint64_t{50}, uint64_t{33}}) {
      SCOPED_TRACE(::testing::Message() << "size " << size << ", scale " << scale);
      std::vector<uint64_t> slots;
      // Every boundary between two shares, and its neighbours.
      for (uint64_t p = 0; p <= scale; ++p) {
        const uint64_t first = (p * size + scale - 1) / scale;
        for (uint64_t slot : {first - 1, first, first + 1})
          if (slot < size) slots.push_back(slot);
      }
      for (int i = 0; i < 2000; ++i) slots.push_back(random() % size);
      std::sort(slots.begin(), slots.end());
      SlotShare ascending(size, scale);
      for (uint64_t slot : slots) ASSERT_EQ(ascending.At(slot), scale * slot / size) << slot;
      std::shuffle(slots.begin(), slots.end(), random);
      SlotShare scattered(size, scale);
      for (uint64_t slot : slots) ASSERT_EQ(scattered.At(slot), scale * slot / size) << slot;
    }
  }
}

// A walk stops working out p once no tenth below its scale is left to reach.
TEST(TenthsReachedTest, CompleteOnceEveryTenthBelowTheScaleIsReached) {
  for (const uint64_t scale : {uint64_t{100}, uint64_t{50}, uint64_t{33}}) {
    SCOPED_TRACE(scale);
    TenthsReached tenths;
    tenths.Add(0);
    tenths.Add(15);
    for (uint64_t tenth = 10; tenth < scale; tenth += 10) {
      EXPECT_FALSE(tenths.Complete(scale)) << "before " << tenth;
      tenths.Add(tenth);
    }
    EXPECT_TRUE(tenths.Complete(scale));
    EXPECT_EQ(tenths.Count(), (scale - 1) / 10);
  }
}

}  // namespace
}  // namespace zs
