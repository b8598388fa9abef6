/*
 * Feeds strings to ParseWholeNumber and checks the validity flag and the 64-bit value it returns.
 * Blanks are accepted at either end only, while signs, tabs, newlines and empty text make the
 * input invalid. A number too large for 64 bits stays valid but is held at the largest value, so
 * 2^64 gives 2^64 - 1 rather than wrapping to 0.
 */
#include "dialog/controls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zs::dialog {
namespace {

TEST(ParseWholeNumberTest, DigitsWithBlanksAroundThemAndNothingElse) {
  constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max();
  const struct {
    const char* text;
    bool valid;
    uint64_t value;
  } cases[] = {
      {"0", true, 0},
      {"007", true, 7},
      {"  12 ", true, 12},
      {"4294967297", true, 4294967297},  // past 32 bits: must not wrap to 1
      {"18446744073709551615", true, kLargest},
      {"18446744073709551616", true, kLargest},
      {"99999999999999999999999999999999999999", true, kLargest},
      {"", false, 0},
      {"   ", false, 0},
      {"+5", false, 0},
      {"-1", false, 0},
      {"1 2", false, 0},
      {"\t7", false, 0},
      {"7\n", false, 0},
      {"12a", false, 0},
      {"\xd9\xa3", false, 0},  // a digit outside ASCII
  };
  for (const auto& c : cases) {
    const WholeNumber number = ParseWholeNumber(c.text);
    EXPECT_EQ(number.valid, c.valid) << '"' << c.text << '"';
    // The value is compared for valid input only.
    if (c.valid) {
      EXPECT_EQ(number.value, c.value) << '"' << c.text << '"';
    }
  }
}

}  // namespace
}  // namespace zs::dialog
