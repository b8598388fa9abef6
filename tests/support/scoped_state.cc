#include "tests/support/scoped_state.h"

#include <gtest/gtest.h>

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

}  // namespace zs::testing
