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

}  // namespace zs
