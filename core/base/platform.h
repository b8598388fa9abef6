// The operating-system services that the core needs beyond the standard library. A build for
// another system replaces platform_posix.cc and keeps these contracts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace zs {

// True when the open file is a directory, and also when its kind cannot be found out, so that
// nothing is read from a file that cannot be vouched for.
bool OpenFileIsDirectory(std::FILE* file);

// Fills `local` with the moment (seconds since 1970 UTC) in local time, honouring the TZ
// variable; false, with `local` unspecified, when the moment has no local time.
bool LocalTimeOf(int64_t seconds, std::tm& local);

}  // namespace zs
