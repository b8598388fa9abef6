/*
 * Feeds RecordBlocks from byte arrays through a read callback and checks that each Next returns
 * the next whole record, or null once too few bytes remain. The callback copies what it can,
 * advances its offset and returns the count, which is 0 at the end of the source.
 */
#include "core/db/record_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zs {
namespace {

TEST(RecordBlocksTest, RecordsStraddleBlocksAndShortReadsAndAPartialRecordEndsThem) {
  std::vector<uint8_t> source(22);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i);
  size_t offset = 0;
  // At most 3 bytes a read, less than one record: a refill must keep reading.
  RecordBlocks blocks(10, [&](void* buffer, size_t size) {
    const size_t got = std::min({size, size_t{3}, source.size() - offset});
    std::memcpy(buffer, source.data() + offset, got);
    offset += got;
    return got;
  });
  for (uint8_t first = 0; first < 20; first += 4) {
    const uint8_t* record = blocks.Next(4);
    ASSERT_NE(record, nullptr) << "record starting at " << int{first};
    EXPECT_EQ(std::vector<uint8_t>(record, record + 4),
              (std::vector<uint8_t>{first, uint8_t(first + 1), uint8_t(first + 2),
                                    uint8_t(first + 3)}));
  }
  EXPECT_EQ(blocks.Next(4), nullptr) << "two bytes are left";
}

// A refill reads to an aligned address whatever tail it keeps: the copy from the file is several
// times slower otherwise. The records handed out must not change for it.
TEST(RecordBlocksTest, RefillsReadToAlignedAddressesAndKeepEveryTail) {
  struct Case {
    size_t capacity;
    size_t record;
  };
  // Most capacities are no multiple of the record size: 100 bytes hold 14 records of 7 and leave a
  // tail of 2. With {64, 64} one record fills the whole capacity.
  for (const Case c : {Case{100, 7}, Case{100, 28}, Case{1000, 196}, Case{64, 64}, Case{65, 60},
                       Case{4096, 28}}) {
    std::vector<uint8_t> source(20 * c.capacity + 3);
    // The i / 251 term keeps the pattern from repeating every 256 bytes, which could hide a record
    // taken from a wrong offset.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 + i / 251);
    size_t offset = 0;
    size_t misaligned = 0;
    bool refill_started = true;
    RecordBlocks blocks(c.capacity, [&](void* buffer, size_t size) {
      // Only the first read within a Next is checked; a further one may continue where a short
      // read ended, at whatever address that is.
      if (refill_started && reinterpret_cast<uintptr_t>(buffer) % RecordBlocks::kReadAlignment != 0)
        ++misaligned;
      refill_started = false;
      const size_t got = std::min(size, source.size() - offset);
      std::memcpy(buffer, source.data() + offset, got);
      offset += got;
      return got;
    });
    size_t at = 0;
    for (;;) {
      refill_started = true;
      const uint8_t* record = blocks.Next(c.record);
      if (record == nullptr) break;
      ASSERT_TRUE(std::equal(record, record + c.record, source.begin() + at))
          << "capacity " << c.capacity << ", record " << c.record << " at " << at;
      at += c.record;
    }
    // Integer division drops the partial record at the end: 2003 bytes in records of 7 give 286 of
    // them, so at stops at 2002.
    EXPECT_EQ(at, source.size() / c.record * c.record) << "capacity " << c.capacity;
    EXPECT_EQ(misaligned, 0u) << "capacity " << c.capacity << ", record " << c.record;
  }
}

}  // namespace
}  // namespace zs
