#include <stdlib.h>
#include <time.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/scoped_state.h"

namespace zs::testing {

// The C runtime keeps the environment that its time functions read apart from the system's.
ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
  if (const char* tz = getenv("TZ")) previous_ = tz;
  Set(zone);
}

ScopedTimeZone::~ScopedTimeZone() {
  // An empty value removes the variable.
  _putenv_s("TZ", previous_ ? previous_->c_str() : "");
  _tzset();
}

void ScopedTimeZone::Set(const std::string& zone) {
  _putenv_s("TZ", zone.c_str());
  _tzset();
}

ScopedFileSizeLimit::ScopedFileSizeLimit(uint64_t) : previous_(0), previous_handler_(nullptr) {
  throw std::logic_error("POSIX only: a file size limit (skip through ZS_SKIP_UNLESS_POSIX)");
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() = default;

}  // namespace zs::testing
