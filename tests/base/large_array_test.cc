/*
 * Checks the growing array and the large memory blocks under it. The array tests fill arrays with
 * values computed from their index, then append, copy, move or truncate and compare every element.
 * They use sizes on both sides of the threshold, because storage changes there. The block tests
 * call the allocation functions directly, passing each block's byte size along with its pointer,
 * and follow the contents through joining and resizing.
 */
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

// The multiplier is odd, so different indexes give different values modulo 2^64, and a misplaced
// element shows.
uint64_t ValueAt(size_t i) { return i * 0x9E3779B97F4A7C15u; }

void ExpectValues(const LargeArray<uint64_t>& array, size_t n) {
  // The size comes first so that the loop can't index past the end. A failed ASSERT leaves this
  // helper, not the calling test.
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
  // The first append leaves a small array, and the second takes it past the threshold in one step.
  appended.Append(array.data(), 3);
  appended.Append(array.data() + 3, kMany - 3);
  ExpectValues(appended, kMany);

  // Reserved room past what it holds is kept, and a later growth carries the values over.
  array.reserve(3 * kMany);
  ExpectValues(array, kMany);
  array.Truncate(10);
  ExpectValues(array, 10);
  // Truncate drops elements but keeps the reserved room.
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
    // Changing the copy's length and its first element would show in the source if they shared
    // storage.
    copy.push_back(1);
    if (n != 0) copy[0] = 99;
    ExpectValues(array, n);

    LargeArray<uint64_t> assigned;
    // An element is already there, so the assignment has to replace old contents, also when n is
    // 0.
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

TEST(LargeArrayTest, AppendingAnotherArrayTakesItsValuesAndEmptiesIt) {
  const size_t few = 5;
  for (size_t first : {size_t{0}, few, kMany}) {
    // kMany / 3 elements still take about 4/3 of the threshold, so large arrays of unequal length
    // are joined as well.
    for (size_t second : {size_t{0}, few, kMany, kMany / 3}) {
      SCOPED_TRACE(::testing::Message() << first << " then " << second);
      LargeArray<uint64_t> array;
      LargeArray<uint64_t> other;
      for (size_t i = 0; i < first; ++i) array.push_back(ValueAt(i));
      // Values go on from first: with 5 and 5, other holds ValueAt(5) to ValueAt(9), and the
      // joined array reads as one run.
      for (size_t i = first; i < first + second; ++i) other.push_back(ValueAt(i));
      array.Append(std::move(other));
      ExpectValues(array, first + second);
      EXPECT_TRUE(other.empty());
      // What it holds now grows on as before.
      array.push_back(ValueAt(first + second));
      ExpectValues(array, first + second + 1);
      // The emptied source must remain usable, not merely report a size of 0.
      other.push_back(ValueAt(0));
      ExpectValues(other, 1);
    }
  }
}

TEST(JoinLargeBlocksTest, HoldsTheUsedPartOfEachInTurn) {
  const size_t huge = 2 << 20;
  // The cases cover a part-used first block, an empty first, a full first and an empty second.
  // Used and allocated sizes differ in some, so mixing them up shows.
  const struct {
    size_t first_used, first_bytes, second_used, second_bytes;
  } cases[] = {
      {huge + 5, 3 * huge, 2 * huge + 1, 2 * huge + 1},
      {0, huge, huge - 1, huge},
      {huge, huge, 3, kLargeBlockThreshold},
      {kLargeBlockThreshold + 1, kLargeBlockThreshold + 1, 0, huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first_used << "/" << c.first_bytes << " + "
                                      << c.second_used << "/" << c.second_bytes);
    auto* first = static_cast<unsigned char*>(AllocateLargeBlock(c.first_bytes));
    auto* second = static_cast<unsigned char*>(AllocateLargeBlock(c.second_bytes));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The unused ends hold something else, which must not show in the joined block.
    std::memset(first, 0xEE, c.first_bytes);
    std::memset(second, 0xDD, c.second_bytes);
    // The two patterns repeat at different primes, 251 and 241, so bytes from the wrong block or a
    // shifted place stand out.
    for (size_t i = 0; i < c.first_used; ++i) first[i] = static_cast<unsigned char>(i % 251);
    for (size_t i = 0; i < c.second_used; ++i) second[i] = static_cast<unsigned char>(i % 241);
    size_t joined_bytes = 0;
    // The join takes over both blocks: from here the joined block is the one to free, with the
    // size returned in joined_bytes.
    auto* joined = static_cast<unsigned char*>(JoinLargeBlocks(
        first, c.first_used, c.first_bytes, second, c.second_used, c.second_bytes, joined_bytes));
    ASSERT_NE(joined, nullptr);
    ASSERT_GE(joined_bytes, c.first_bytes + c.second_bytes);
    for (size_t i = 0; i < c.first_used; ++i)
      ASSERT_EQ(joined[i], static_cast<unsigned char>(i % 251)) << "at " << i;
    // The second part starts at first_used, not first_bytes: in the first case at 2 MiB + 5,
    // though the first block was 6 MiB long.
    for (size_t i = 0; i < c.second_used; ++i)
      ASSERT_EQ(joined[c.first_used + i], static_cast<unsigned char>(i % 241)) << "at " << i;
    // Writing the last byte checks that the reported size is really usable.
    joined[joined_bytes - 1] = 1;
    FreeLargeBlock(joined, joined_bytes);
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
  // The block may move, so the returned pointer replaces the old one, and the next call must be
  // given the new size.
  block = static_cast<unsigned char*>(ResizeLargeBlock(block, first, grown));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < first; ++i)
    ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7 + 1)) << "at " << i;
  block[grown - 1] = 9;
  EXPECT_EQ(block[grown - 1], 9);

  const size_t shrunk = kLargeBlockThreshold + 3;
  block = static_cast<unsigned char*>(ResizeLargeBlock(block, grown, shrunk));
  ASSERT_NE(block, nullptr);
  // After shrinking, just the first shrunk bytes are left to compare.
  for (size_t i = 0; i < shrunk; ++i)
    ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7 + 1)) << "at " << i;
  FreeLargeBlock(block, shrunk);
  FreeLargeBlock(neighbour, kLargeBlockThreshold);
}

}  // namespace
}  // namespace zs
