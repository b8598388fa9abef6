// Texts of a moment in local time (the TZ variable is honoured).
#pragma once

#include <cstdint>
#include <string>

namespace zs {

// "Www Mmm DD hh:mm:ss yyyy" with English names and a zero-padded day, e.g.
// "Sun Jul 01 09:30:41 2001". (The C library's asctime pads the day with a blank.)
std::string AsctimeText(int64_t seconds);

// "MM/DD/YY" and "MM/DD/YY HH:MM:SS", whatever the locale.
std::string ShortDateText(int64_t seconds);
std::string ShortDateTimeText(int64_t seconds);

// ISO 8601 local time with the zone's offset at that moment, e.g. "2001-07-01T16:05:09+02:00".
std::string IsoLocalTimeText(int64_t seconds);

// The local calendar date of a moment: the four-digit year, the month (0 for January) and the day.
struct LocalDate {
  int year;
  int month;
  int day;
};
LocalDate LocalDateOf(int64_t seconds);

}  // namespace zs
