#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdint>

#include "core/base/platform.h"

namespace zs {

std::string ErrorText(int error) {
  return error == 0 ? "not a regular file" : std::strerror(error);
}

std::FILE* OpenInputFile(const std::string& path, InputOpen& result, int* error,
                         int64_t* size) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info;
  if (error != nullptr) *error = 0;
  if (fd < 0) {
    const int open_error = errno;
    if (error != nullptr) *error = open_error;
    const bool regular = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (regular) {
      result = InputOpen::kUnreadable;
    } else if (open_error == ENOENT || open_error == ENOTDIR) {
      result = InputOpen::kAbsent;
    } else {
      result = InputOpen::kNotRegular;
    }
    return nullptr;
  }
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    result = InputOpen::kNotRegular;
    return nullptr;
  }
  // Reads of a regular file do not block anyway: O_NONBLOCK changes nothing for them.
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    if (error != nullptr) *error = errno;
    close(fd);
    result = InputOpen::kUnreadable;
    return nullptr;
  }
  result = InputOpen::kOpened;
  if (size != nullptr) *size = static_cast<int64_t>(info.st_size);
  return file;
}

bool ReadToEnd(std::FILE* file, int64_t size, std::string& text) {
  const int fd = fileno(file);
  char block[1 << 16];
  int64_t read_so_far = 0;
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.append(block, static_cast<size_t>(got));
    read_so_far += got;
    // A short read past the size the file had when it was opened is its end; a file that
    // grew meanwhile, or a file system that reads in smaller pieces, is read on to a read of 0.
    if (got == 0 || (static_cast<size_t>(got) < sizeof block && read_so_far >= size))
      return true;
  }
}

std::FILE* CreateOutputFile(const std::string& path, int64_t& prior_size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  // Writes wait as they always do, once the file is open; O_NONBLOCK changes nothing for a
  // regular file, which saves two calls on each of thousands of pages.
  struct stat info;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!regular) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  prior_size = regular ? static_cast<int64_t>(info.st_size) : -1;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  // TextFile hands on its text in large pieces: a buffer of the stream's own would only copy
  // them again (and ask the system for the file's block size first).
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

bool CutFileAt(std::FILE* file, int64_t size) {
  return ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
}

bool LocalTimeOf(int64_t seconds, std::tm& local) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  return localtime_r(&t, &local) != nullptr;
}

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t RoundUp(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* AllocateLargeBlock(size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX - 2 * kHugePage) return nullptr;
  const size_t size = RoundUp(bytes);
  // Mapped with a huge page to spare, so that the block can start on a huge-page boundary.
  const size_t mapped = size + kHugePage;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t end = start + mapped;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: without huge pages the block still works, page by page.
  madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void FreeLargeBlock(void* block, size_t bytes) {
  if (block != nullptr) munmap(block, RoundUp(bytes));
}

}  // namespace zs
