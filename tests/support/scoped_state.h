// Guards for process-wide state a test changes for its own run: the current directory, the
// time zone and the largest file it may write. Each puts back what was there before when it goes, so later tests start as usual.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zs::testing {

// Makes `path` the current directory while it lives. Throws std::filesystem::filesystem_error
// when the directory cannot be entered; a failed return at the end counts as a test failure.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::string& path);
  ~ScopedCurrentDirectory();
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// Sets TZ to `zone` (and calls tzset) while it lives; at the end TZ is as it was before, set or
// unset.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  // Another zone for the rest of the guard's life; the zone from before the guard still comes back.
  void Set(const std::string& zone);

 private:
  std::optional<std::string> previous_;
};

// While it lives, no file of this process grows past `bytes`: a write beyond that fails with
// EFBIG instead of ending the process, as a full disk fails it. Make the test's own files
// before it starts. POSIX only: elsewhere it throws std::logic_error.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(uint64_t bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  uint64_t previous_;
  void (*previous_handler_)(int);
};

}  // namespace zs::testing
