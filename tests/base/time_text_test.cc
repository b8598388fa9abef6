#include "core/base/time_text.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_state.h"

namespace zs {
namespace {

TEST(TimeTextTest, ShortFormsKeepTheLastTwoDigitsOfTheYear) {
  testing::ScopedTimeZone zone("UTC");
  const struct {
    int64_t seconds;
    const char* date;
    const char* date_time;
  } cases[] = {
      {946684799, "12/31/99", "12/31/99 23:59:59"},
      {946684805, "01/01/00", "01/01/00 00:00:05"},
      // Before 1900 the broken-down year is negative; the year's own digits still show.
      {-2659694400, "09/19/85", "09/19/85 12:00:00"},
      {-2203632000, "03/04/00", "03/04/00 00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(ShortDateText(c.seconds), c.date);
    EXPECT_EQ(ShortDateTimeText(c.seconds), c.date_time);
  }
}

TEST(TimeTextTest, AsctimeFormPadsTheDayWithAZero) {
  testing::ScopedTimeZone zone("UTC");
  EXPECT_EQ(AsctimeText(994152641), "Tue Jul 03 09:30:41 2001");
}

}  // namespace
}  // namespace zs
