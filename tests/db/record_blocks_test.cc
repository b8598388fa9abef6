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

}  // namespace
}  // namespace zs
