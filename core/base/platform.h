// The operating-system services that the core needs beyond the standard library. A build for
// another system replaces platform_posix.cc and keeps these contracts. A call that can fail says
// how in the FileError it returns, or in its FileResult; none leaves errno for its caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/base/file_error.h"

namespace zs {

// The separator that the programs put into the paths they compose: '/' on POSIX systems, the
// backslash on Windows.
extern const char kPathSeparator;

// How opening an input file failed. Only a regular file is an input: a folder, a FIFO, a device
// or a socket is kNotRegular, and nothing waits on a FIFO or reads an endless device.
enum class InputOpen {
  kAbsent,      // no file of that name (a dangling link included)
  kNotRegular,
  kUnreadable,  // a regular file that cannot be opened for reading
};
struct InputFailure {
  InputOpen kind;
  FileError error;  // its error number is 0 when the system gave none (no regular file)
};
// An input file open for binary reading, and its size when it was opened.
struct InputFile {
  std::FILE* file = nullptr;
  int64_t size = 0;
};
// Opens `path` for binary reading.
FileResult<InputFile, InputFailure> OpenInputFile(const std::string& path);
// Appends to `text` what is left of an input file opened as `size` bytes long and not read
// through the stream yet, up to its end. Small files are read again and again during a run: this
// takes one read where the stream takes several calls.
FileError ReadToEnd(std::FILE* file, int64_t size, std::string& text);

// Moves an input file opened by OpenInputFile to `offset` bytes from its start.
FileError SeekInputFile(std::FILE* file, int64_t offset);

// The folder a relative `path` is looked up from: the current folder, as an absolute path.
// Empty for a path that does not depend on the current folder, or when the system cannot tell
// the current folder.
std::string FolderOfRelativePath(const std::string& path);

// A file being written, and the temporary name it is written under (empty for a file written
// in place).
struct OutputFile {
  std::FILE* file = nullptr;
  std::string temporary;
};
// Starts a file that is to take `path`'s place once it is complete: a new temporary file in the
// folder of `path`, plainly temporary by its name, so that nobody ever sees half of it and a
// link named `path` is replaced rather than written through. A regular file it will replace lends it its
// permission bits. A FIFO, a device or a socket named `path` is opened itself, without waiting
// (a FIFO without a reader cannot be opened). Fails where `path` cannot be written as a file: a
// folder of that name (EISDIR), a regular file that may not be written, a folder that is missing
// or where no file can be made.
FileResult<OutputFile> CreateOutputFile(const std::string& path);
// Puts the complete `temporary` in `path`'s place.
FileError ReplaceWithFile(const std::string& temporary, const std::string& path);
// Creates `path` for binary writing only where nothing of that name exists, a link (dangling
// or not) included.
FileResult<std::FILE*> CreateNewOutputFile(const std::string& path);
void RemoveFile(const std::string& path);

// Fills `local` with the moment (seconds since 1970 UTC) in local time, honouring the TZ
// variable; false, with `local` unspecified, when the moment has no local time.
bool LocalTimeOf(int64_t seconds, std::tm& local);

// Memory for one large array: `bytes` rounded up to whole huge pages, zero-filled, which the
// system may back with huge pages (filling fresh memory page by page is what a run over a large
// zone would otherwise spend much of its time on). nullptr when it cannot be had.
void* AllocateLargeBlock(size_t bytes);
// Gives back a block of AllocateLargeBlock, with the same `bytes`.
void FreeLargeBlock(void* block, size_t bytes);
// Makes a block of AllocateLargeBlock of `old_bytes` a block of `new_bytes` that holds what the
// first min(old_bytes, new_bytes) held, moved where that is needed and without copying it where
// the system can remap it; nullptr, with `block` as it was, when memory runs out. The result
// then takes the place of `block` for ResizeLargeBlock and FreeLargeBlock, with `new_bytes`.
void* ResizeLargeBlock(void* block, size_t old_bytes, size_t new_bytes);
// Makes one block of two blocks of AllocateLargeBlock, `first` of `first_bytes` and `second` of
// `second_bytes`, that holds the first `first_used` bytes of `first` followed by the first
// `second_used` of `second`, taking the pages of both where the system can remap them instead of
// filling fresh ones; `joined_bytes` is then its size for ResizeLargeBlock and FreeLargeBlock.
// nullptr, with both blocks as they were, when memory runs out.
void* JoinLargeBlocks(void* first, size_t first_used, size_t first_bytes, void* second,
                      size_t second_used, size_t second_bytes, size_t& joined_bytes);
// The size from which AllocateLargeBlock is worth its rounding.
inline constexpr size_t kLargeBlockThreshold = size_t{1} << 20;

}  // namespace zs
