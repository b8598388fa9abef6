#include "core/db/radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace zs {
namespace {

// Sorts the keys by bits `shift` .. `shift` + 31 and expects what a stable sort by comparisons
// gives: bits outside the 32 sort nothing, and keys equal in them keep their order.
template <typename Key>
void ExpectStableSortBy32Bits(std::vector<Key> keys, int shift) {
  std::vector<Key> want = keys;
  std::stable_sort(want.begin(), want.end(), [shift](Key a, Key b) {
    return static_cast<uint32_t>(a >> shift) < static_cast<uint32_t>(b >> shift);
  });
  RadixSortBy32Bits(std::span<Key>(keys), shift);
  EXPECT_TRUE(keys == want);
}

TEST(RadixSortTest, SortsByTheirThirtyTwoBitsAndKeepsTheOrderOfEqualOnes) {
  std::mt19937_64 random(7);
  for (const size_t n : {size_t{0}, size_t{1}, size_t{2}, size_t{1000}, size_t{70000}}) {
    SCOPED_TRACE(n);
    std::vector<uint32_t> numbers(n);
    // Whole range, then few values (many equal keys), then only the top bits differing.
    for (uint32_t& k : numbers) k = static_cast<uint32_t>(random());
    ExpectStableSortBy32Bits(numbers, 0);
    for (uint32_t& k : numbers) k = static_cast<uint32_t>(random() % 5);
    ExpectStableSortBy32Bits(numbers, 0);
    for (uint32_t& k : numbers) k = static_cast<uint32_t>(random() % 4) << 30;
    ExpectStableSortBy32Bits(numbers, 0);
    // IDs in the high half and places in the low, as a table sorts its slots; and the low
    // half alone, with differing high bits that must not sort.
    std::vector<uint64_t> keys(n);
    for (size_t i = 0; i < n; ++i)
      keys[i] = (random() % 300 + (random() & 1) * 0xFFFF0000) << 32 | i;
    ExpectStableSortBy32Bits(keys, 32);
    for (uint64_t& k : keys) k = random() << 32 | (random() % 3) << 31 | random() % 7;
    ExpectStableSortBy32Bits(keys, 0);
  }
}

}  // namespace
}  // namespace zs
