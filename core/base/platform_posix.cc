#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "core/base/platform.h"

namespace zs {

const char kPathSeparator = '/';

std::string FolderOfRelativePath(const std::string& path) {
  if (path.starts_with('/')) return "";
  // getcwd with no buffer allocates one of the length needed (glibc, the BSDs, macOS).
  char* folder = getcwd(nullptr, 0);
  if (folder == nullptr) return "";
  std::string text(folder);
  std::free(folder);
  return text;
}

FileResult<InputFile, InputFailure> OpenInputFile(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info;
  if (fd < 0) {
    const FileError error = FileError::OfLastCall();
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
      return InputFailure{InputOpen::kUnreadable, error};
    if (error.error() == ENOENT || error.error() == ENOTDIR)
      return InputFailure{InputOpen::kAbsent, error};
    return InputFailure{InputOpen::kNotRegular, error};
  }
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return InputFailure{InputOpen::kNotRegular, FileError::NotRegular()};
  }
  // Reads of a regular file do not block anyway: O_NONBLOCK changes nothing for them.
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    const FileError error = FileError::OfLastCall();
    close(fd);
    return InputFailure{InputOpen::kUnreadable, error};
  }
  return InputFile{file, static_cast<int64_t>(info.st_size)};
}

FileError SeekInputFile(std::FILE* file, int64_t offset) {
  if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0) return FileError();
  return FileError::OfLastCall();
}

FileError ReadToEnd(std::FILE* file, int64_t size, std::string& text) {
  const int fd = fileno(file);
  char block[1 << 16];
  int64_t read_so_far = 0;
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      return FileError::OfLastCall();
    }
    text.append(block, static_cast<size_t>(got));
    read_so_far += got;
    // A short read past the size the file had when it was opened is its end; a file that
    // grew meanwhile, or a file system that reads in smaller pieces, is read on to a read of 0.
    if (got == 0 || (static_cast<size_t>(got) < sizeof block && read_so_far >= size))
      return FileError();
  }
}

namespace {

// The stream over a descriptor opened for writing; the descriptor is closed when that fails.
FileResult<std::FILE*> WritingStream(int fd) {
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const FileError error = FileError::OfLastCall();
    close(fd);
    return error;
  }
  // TextFile hands on its text in large pieces: a buffer of the stream's own would only copy
  // them again (and ask the system for the file's block size first).
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

// A name for a temporary beside `path`: hidden, ending in ".tmp", and cut so that it stays
// within the length a file name may have.
std::string TemporaryName(const std::string& path, uint64_t token) {
  const size_t slash = path.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%08llx.tmp",
                static_cast<unsigned long long>(token & 0xffffffffu));
  return path.substr(0, base) + "." + path.substr(base, 200) + suffix;
}

uint64_t NextToken() {
  static const uint64_t seed = [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(now.tv_nsec);
  }();
  static std::atomic<uint64_t> counter{0};
  uint64_t x = seed ^ (counter.fetch_add(1) * 0x9e3779b97f4a7c15u);
  // A mix, so that names made in a row do not differ in one digit alone.
  x ^= x >> 31;
  x *= 0xbf58476d1ce4e5b9u;
  x ^= x >> 29;
  return x;
}

}  // namespace

FileResult<OutputFile> CreateOutputFile(const std::string& path) {
  struct stat info;
  std::optional<mode_t> keep_mode;
  if (lstat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return FileError::OfSystem(EISDIR);
    if (S_ISREG(info.st_mode)) {
      // A file that may not be written is refused as opening it for writing would refuse it.
      if (access(path.c_str(), W_OK) != 0) return FileError::OfLastCall();
      keep_mode = info.st_mode & 0777;
    } else if (!S_ISLNK(info.st_mode)) {
      const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return FileError::OfLastCall();
      // Writes wait as they always do, once the file is open.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      FileResult<std::FILE*> stream = WritingStream(fd);
      if (!stream.ok()) return stream.error();
      return OutputFile{stream.value(), ""};
    }
  } else if (errno != ENOENT) {
    return FileError::OfLastCall();
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName(path, NextToken());
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return FileError::OfLastCall();
    }
    if (keep_mode) fchmod(fd, *keep_mode);
    FileResult<std::FILE*> stream = WritingStream(fd);
    if (!stream.ok()) {
      unlink(name.c_str());
      return stream.error();
    }
    return OutputFile{stream.value(), name};
  }
  return FileError::OfSystem(EEXIST);
}

FileError ReplaceWithFile(const std::string& temporary, const std::string& path) {
  // Swapping the two names, where the file system can, and then removing the old file is as
  // whole a replacement as renaming over it. On ext4, renaming over a file first writes the new
  // one out to the disk, on the run's thread; over thousands of pages that doubled a run.
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    if (unlink(temporary.c_str()) == 0 || errno != EISDIR) return FileError();
    // A folder took the report's name while it was written: the folder gets its name back.
    renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
    return FileError::OfSystem(EISDIR);
  }
  if (rename(temporary.c_str(), path.c_str()) == 0) return FileError();
  return FileError::OfLastCall();
}

FileResult<std::FILE*> CreateNewOutputFile(const std::string& path) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return FileError::OfLastCall();
  return WritingStream(fd);
}

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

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

void* ResizeLargeBlock(void* block, size_t old_bytes, size_t new_bytes) {
  if (new_bytes == 0 || new_bytes > SIZE_MAX - 2 * kHugePage) return nullptr;
  const size_t old_size = RoundUp(old_bytes);
  const size_t size = RoundUp(new_bytes);
  if (size == old_size) return block;
  // The pages move with their contents, huge ones included; only the new part is fresh.
  void* resized = mremap(block, old_size, size, MREMAP_MAYMOVE);
  if (resized == MAP_FAILED) return nullptr;
  madvise(resized, size, MADV_HUGEPAGE);
  return resized;
}

void* JoinLargeBlocks(void* first, size_t first_used, size_t first_bytes, void* second,
                      size_t second_used, size_t second_bytes, size_t& joined_bytes) {
  const size_t first_size = RoundUp(first_bytes);
  const size_t second_size = RoundUp(second_bytes);
  if (second_size > SIZE_MAX - 2 * kHugePage - first_size) return nullptr;
  auto* joined = static_cast<char*>(ResizeLargeBlock(first, first_size, first_size + second_size));
  if (joined == nullptr) return nullptr;
  joined_bytes = first_size + second_size;
  // The second block's pages take the place of the fresh part, and its contents then move down
  // over the first block's unused end: pages that were filled already, not new ones.
  char* const tail = joined + first_size;
  if (mremap(second, second_size, second_size, MREMAP_MAYMOVE | MREMAP_FIXED, tail) == MAP_FAILED) {
    std::memcpy(joined + first_used, second, second_used);
    munmap(second, second_size);
    return joined;
  }
  std::memmove(joined + first_used, tail, second_used);
  return joined;
}

}  // namespace zs
