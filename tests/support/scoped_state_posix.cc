/*
 * Sets TZ and the file size limit for the whole process and puts back what the constructors saved.
 * Guards of one kind that overlap must therefore end in the reverse order of their start.
 */
#include "tests/support/scoped_state.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

namespace zs::testing {

ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
  // Copied into a string, as setenv may invalidate the pointer.
  if (const char* tz = getenv("TZ")) previous_ = tz;
  Set(zone);
}

ScopedTimeZone::~ScopedTimeZone() {
  if (previous_) {
    setenv("TZ", previous_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

void ScopedTimeZone::Set(const std::string& zone) {
  setenv("TZ", zone.c_str(), 1);
  tzset();
}

ScopedFileSizeLimit::ScopedFileSizeLimit(uint64_t bytes) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) ADD_FAILURE() << "getrlimit failed";
  previous_ = limit.rlim_cur;
  previous_handler_ = signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit moves; an unprivileged process could not raise a lowered hard limit again.
  limit.rlim_cur = bytes;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ADD_FAILURE() << "setrlimit failed";
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = previous_;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ADD_FAILURE() << "cannot lift the file size limit";
  signal(SIGXFSZ, previous_handler_);
}

}  // namespace zs::testing
