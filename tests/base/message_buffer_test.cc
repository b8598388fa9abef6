/*
 * Checks the fixed-size buffer that messages are composed in with <<. Text and numbers are
 * appended in turn, doubles with the number of digits last set, and what passes 255 characters is
 * dropped and remembered as truncation. Clear resets text, truncation and digits together. The
 * last test compares number formatting with snprintf over many values.
 */
#include "core/base/message_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zs {
namespace {

TEST(MessageBufferTest, ComposesTextNumbersAndFixedPoint) {
  MessageBuffer m;
  m << "Read " << uint32_t{4321} << " users " << int32_t{-7} << " " << 12.7 << " "
    << uint64_t{4294967300};
  EXPECT_EQ(m.Text(), "Read 4321 users -7 13 4294967300");
  // The setting applies to later values: 12.7 was already written as 13, while 2/3 now becomes
  // 0.67.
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

  // Numbers near the end are cut like texts.
  for (size_t filled : {221u, 222u, 223u, 224u, 250u}) {
    MessageBuffer near_end;
    near_end << std::string(filled, 'a') << uint64_t{12345678901234567890u} << " " << 2.5;
    // The number and " 2" add 22 characters: 221 to 224 end at 243 to 246 and fit, while 250 would
    // need 272 and is cut after "12345". The 2.5 gives 2, as a tie goes to the even digit.
    const std::string whole = std::string(filled, 'a') + "12345678901234567890 2";
    EXPECT_EQ(near_end.Text(), whole.substr(0, 255)) << filled;
    EXPECT_EQ(near_end.Truncated(), whole.size() > 255) << filled;
  }

  m.SetDigits(3);
  m.Clear();
  EXPECT_EQ(m.Text(), "");
  EXPECT_FALSE(m.Truncated());
  m << "x" << 1.5;
  EXPECT_EQ(m.Text(), "x2") << "Clear restores whole numbers";
}

// Stored reports hold values as the C library's "%.*f" printed them, ties and all.
TEST(MessageBufferTest, FixedPointRoundsAsTheCLibraryDoes) {
  // A fixed seed repeats the same values on each run.
  std::mt19937_64 random(42);
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 0.375, 0.0005, 0.0015, 1e300,
                                -1e-300, 65535.0, 1000005.0, 4294967295.0, 18446744073709551616.0,
                                0.99995, 9.9996, -0.4, -2.5, 0.03125, 4503599627370495.5,
                                4503599627370496.0, 4503599627370497.0, 1e-20, 123456.78915};
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = random();
    values.push_back(static_cast<double>(bits % 100000) / static_cast<double>(1 + (bits >> 40) % 5000));
    values.push_back(static_cast<double>(bits % 100000) / 8.0);  // exact ties at two digits
    values.push_back(static_cast<double>(bits % 1000000) / 32.0);  // and at four
    values.push_back(static_cast<double>(bits >> 12) / 2.0);  // near the largest exact whole
    double any;
    // Taking random bits as a double reaches very large and very small exponents; infinities and
    // NaNs are left out.
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) values.push_back(any);
  }
  for (double value : values) {
    for (int digits = 0; digits <= 5; ++digits) {
      // The largest double has 309 whole digits; sign, point, five decimals and the final zero
      // bring that to 317.
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.*f", digits, value);
      MessageBuffer m;
      m.SetDigits(digits);
      m << value;
      const std::string_view want = std::string_view(expected).substr(0, MessageBuffer::kCapacity);
      ASSERT_EQ(m.Text(), want) << "value " << value << ", " << digits << " digits";
    }
  }
}

}  // namespace
}  // namespace zs
