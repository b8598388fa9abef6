// The operating-system services that the core needs beyond the standard library. A build for
// another system replaces platform_posix.cc and keeps these contracts.
#pragma once

#include <cstddef>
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

// Memory for one large array: `bytes` rounded up to whole huge pages, zero-filled, which the
// system may back with huge pages (filling fresh memory page by page is what a run over a large
// zone would otherwise spend much of its time on). nullptr when it cannot be had.
void* AllocateLargeBlock(size_t bytes);
// Gives back a block of AllocateLargeBlock, with the same `bytes`.
void FreeLargeBlock(void* block, size_t bytes);
// The size from which AllocateLargeBlock is worth its rounding.
inline constexpr size_t kLargeBlockThreshold = size_t{1} << 20;

}  // namespace zs
