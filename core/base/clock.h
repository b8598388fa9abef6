// The source of the current time, passed in so that every dated output can be tested against a
// fixed clock.
#pragma once

#include <cstdint>

namespace zs {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970-01-01 00:00:00 UTC.
  virtual int64_t Now() const = 0;
};

class SystemClock : public Clock {
 public:
  int64_t Now() const override;
};

}  // namespace zs
