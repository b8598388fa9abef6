/*
 * Checks date and time texts against exact strings for fixed Unix times, each under a scoped time
 * zone because the conversions are to local time.
 */
#include "core/base/time_text.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_state.h"

namespace zs {
namespace {

TEST(TimeTextTest, ShortFormsKeepTheLastTwoDigitsOfTheYear) {
  testing::ScopedTimeZone zone("UTC");
  // In 1885 the struct tm year is -15, whose plain remainder by 100 is -15, not 85.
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

// Unlike the C library's asctime, the day is 03 rather than space-padded, and no newline follows.
TEST(TimeTextTest, AsctimeFormPadsTheDayWithAZero) {
  testing::ScopedTimeZone zone("UTC");
  EXPECT_EQ(AsctimeText(994152641), "Tue Jul 03 09:30:41 2001");
}

TEST(IsoLocalTimeTextTest, LocalTimeWithTheZonesOffset) {
  struct Case {
    const char* tz;
    const char* text;
  };
  // POSIX TZ offsets count westward, so XST-5:30 is printed as +05:30; XST-12 carries 14:05 past
  // midnight into 2 July.
  const Case cases[] = {  // at 2001-07-01 14:05:09 UTC
      {"UTC", "2001-07-01T14:05:09+00:00"},
      {"XST-5:30", "2001-07-01T19:35:09+05:30"},
      {"XST3", "2001-07-01T11:05:09-03:00"},
      {"XST10", "2001-07-01T04:05:09-10:00"},
      {"XST-12", "2001-07-02T02:05:09+12:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "2001-07-01T16:05:09+02:00"},  // summer time
  };
  for (const Case& c : cases) {
    testing::ScopedTimeZone zone(c.tz);
    EXPECT_EQ(IsoLocalTimeText(993996309), c.text) << c.tz;
  }
}

}  // namespace
}  // namespace zs
