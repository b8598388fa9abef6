// The operating-system services that the core needs beyond the standard library. A build for
// another system replaces platform_posix.cc and keeps these contracts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace zs {

// How opening an input file went. Only a regular file is an input: a folder, a FIFO, a device or
// a socket is kNotRegular, and nothing waits on a FIFO or reads an endless device.
enum class InputOpen {
  kOpened,
  kAbsent,      // no file of that name (a dangling link included)
  kNotRegular,
  kUnreadable,  // a regular file that cannot be opened for reading
};
// Opens `path` for binary reading; nullptr, with the reason in `result`, unless kOpened.
// `error` gets the system's error number of a failed open (0 when the file is no regular file);
// `size` the size of the file opened.
std::FILE* OpenInputFile(const std::string& path, InputOpen& result, int* error = nullptr,
                         int64_t* size = nullptr);
// Appends to `text` what is left of an input file opened as `size` bytes long and not read
// through the stream yet, up to its end; false, with errno set, when a read fails. Small files
// are read again and again during a run: this takes one read where the stream takes several
// calls.
bool ReadToEnd(std::FILE* file, int64_t size, std::string& text);

// The system's text for an error number, or "not a regular file" for 0.
std::string ErrorText(int error);

// Creates or opens `path` for binary writing from its start, without waiting: a FIFO without a
// reader cannot be opened. nullptr when it cannot be opened. An existing file keeps its bytes
// until CutFileAt: emptying it first would make the file system write back and free its
// blocks, which on a rerun over thousands of pages cost more than writing them. `prior_size`
// gets the size of a regular file as it was opened, or -1 for other files (devices, FIFOs).
std::FILE* CreateOutputFile(const std::string& path, int64_t& prior_size);
// Ends the regular file at `size` bytes; false when that fails.
bool CutFileAt(std::FILE* file, int64_t size);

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
