#include "tests/support/scoped_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <system_error>

namespace zs::testing {

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::string& path)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(path);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
  // A destructor must not throw; the test that left the directory behind fails instead.
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  if (ec) ADD_FAILURE() << "cannot return to " << previous_ << ": " << ec.message();
}

ScopedTimeZone::ScopedTimeZone(const std::string& zone) {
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

}  // namespace zs::testing
