#include "core/base/time_text.h"

#include <cstdio>
#include <ctime>

#include "core/base/clock.h"
#include "core/base/platform.h"

namespace zs {

int64_t SystemClock::Now() const { return static_cast<int64_t>(std::time(nullptr)); }

std::string AsctimeText(int64_t seconds) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  if (!LocalTimeOf(seconds, local)) return "??? ??? ?? ??:??:?? ????";
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %d", kDays[local.tm_wday % 7],
                kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, local.tm_year + 1900);
  return text;
}

namespace {

std::tm LocalTime(int64_t seconds) {
  std::tm local{};
  LocalTimeOf(seconds, local);
  return local;
}

}  // namespace

std::string ShortDateText(int64_t seconds) {
  const std::tm local = LocalTime(seconds);
  char text[64];
  // Years before 1900 have a negative tm_year; the two digits are those of the year itself.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", local.tm_mon + 1, local.tm_mday,
                ((local.tm_year + 1900) % 100 + 100) % 100);
  return text;
}

LocalDate LocalDateOf(int64_t seconds) {
  const std::tm local = LocalTime(seconds);
  return LocalDate{local.tm_year + 1900, local.tm_mon, local.tm_mday};
}

std::string ShortDateTimeText(int64_t seconds) {
  const std::tm local = LocalTime(seconds);
  char text[64];
  std::snprintf(text, sizeof text, "%s %02d:%02d:%02d", ShortDateText(seconds).c_str(),
                local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

namespace {

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar (month 1 to 12).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

}  // namespace

std::string IsoLocalTimeText(int64_t seconds) {
  const std::tm local = LocalTime(seconds);
  // The offset is what the local reading, taken as if it were UTC, is ahead of the moment: the
  // C library has no portable field for it.
  const int64_t as_utc =
      DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) * 86400 +
      local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  const int64_t offset = as_utc - seconds;
  const int64_t minutes = (offset < 0 ? -offset : offset) / 60;
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', static_cast<int>(minutes / 60),
                static_cast<int>(minutes % 60));
  return text;
}

}  // namespace zs
