#include "core/base/message_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace zs {
namespace {

TEST(MessageBufferTest, ComposesTextNumbersAndFixedPoint) {
  MessageBuffer m;
  m << "Read " << uint32_t{4321} << " users " << int32_t{-7} << " " << 12.7 << " "
    << uint64_t{4294967300};
  EXPECT_EQ(m.Text(), "Read 4321 users -7 13 4294967300");
  m.SetDigits(2);
  m << " " << 2.0 / 3.0;
  EXPECT_EQ(m.Text(), "Read 4321 users -7 13 4294967300 0.67");
}

TEST(MessageBufferTest, DropsWhatGoesBeyond255CharactersUntilCleared) {
  MessageBuffer m;
  m << std::string(250, 'a') << "0123456789";
  EXPECT_EQ(m.Text(), std::string(250, 'a') + "01234");
  EXPECT_TRUE(m.Truncated());
  m << "more";
  EXPECT_EQ(m.Text().size(), 255u);

  m.SetDigits(3);
  m.Clear();
  EXPECT_EQ(m.Text(), "");
  EXPECT_FALSE(m.Truncated());
  m << "x" << 1.5;
  EXPECT_EQ(m.Text(), "x2") << "Clear restores whole numbers";
}

}  // namespace
}  // namespace zs
