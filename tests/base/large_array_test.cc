#include "core/base/large_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/base/platform.h"

namespace zs {
namespace {

// Far enough past the size from which the array lives in a large block to grow there a few
// times.
constexpr size_t kMany = 4 * kLargeBlockThreshold / sizeof(uint64_t) + 7;

uint64_t ValueAt(size_t i) { return i * 0x9E3779B97F4A7C15u; }

void ExpectValues(const LargeArray<uint64_t>& array, size_t n) {
  ASSERT_EQ(array.size(), n);
  for (size_t i = 0; i < n; ++i) ASSERT_EQ(array[i], ValueAt(i)) << "at " << i;
}

TEST(LargeArrayTest, KeepsEveryValueAsItGrowsPastTheLargeSize) {
  LargeArray<uint64_t> array;
  EXPECT_TRUE(array.empty());
  for (size_t i = 0; i < kMany; ++i) array.push_back(ValueAt(i));
  ExpectValues(array, kMany);
  EXPECT_GE(array.capacity(), kMany);

  LargeArray<uint64_t> appended;
  appended.Append(array.data(), 3);
  appended.Append(array.data() + 3, kMany - 3);
  ExpectValues(appended, kMany);

  // Reserved room past what it holds is kept, and a later growth carries the values over.
  array.reserve(3 * kMany);
  ExpectValues(array, kMany);
  array.Truncate(10);
  ExpectValues(array, 10);
  EXPECT_GE(array.capacity(), 3 * kMany);
  array.clear();
  EXPECT_TRUE(array.empty());
}

TEST(LargeArrayTest, CopiesAreIndependentAndMovesEmptyTheirSource) {
  for (size_t n : {size_t{0}, size_t{5}, kMany}) {
    SCOPED_TRACE(n);
    LargeArray<uint64_t> array;
    for (size_t i = 0; i < n; ++i) array.push_back(ValueAt(i));

    LargeArray<uint64_t> copy(array);
    ExpectValues(copy, n);
    copy.push_back(1);
    if (n != 0) copy[0] = 99;
    ExpectValues(array, n);

    LargeArray<uint64_t> assigned;
    assigned.push_back(42);
    assigned = array;
    ExpectValues(assigned, n);

    LargeArray<uint64_t> moved(std::move(array));
    ExpectValues(moved, n);
    EXPECT_TRUE(array.empty());
    assigned = std::move(moved);
    ExpectValues(assigned, n);
  }
}

TEST(ResizeLargeBlockTest, KeepsTheBytesItHeldWhenGrownOrShrunk) {
  const size_t first = 3 * kLargeBlockThreshold + 5;
  auto* block = static_cast<unsigned char*>(AllocateLargeBlock(first));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < first; ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
  // Another block right after makes growing in place less likely: the contents must move too.
  void* neighbour = AllocateLargeBlock(kLargeBlockThreshold);
  ASSERT_NE(neighbour, nullptr);

  const size_t grown = 5 * first;
  block = static_cast<unsigned char*>(ResizeLargeBlock(block, first, grown));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < first; ++i)
    ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7 + 1)) << "at " << i;
  block[grown - 1] = 9;
  EXPECT_EQ(block[grown - 1], 9);

  const size_t shrunk = kLargeBlockThreshold + 3;
  block = static_cast<unsigned char*>(ResizeLargeBlock(block, grown, shrunk));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < shrunk; ++i)
    ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7 + 1)) << "at " << i;
  FreeLargeBlock(block, shrunk);
  FreeLargeBlock(neighbour, kLargeBlockThreshold);
}

}  // namespace
}  // namespace zs
