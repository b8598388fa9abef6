#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "dialog/platform.h"

namespace zs::dialog {
namespace {

// The cause of a failed read. EIO, the device's own failure, has a cause of its own that no
// open gives.
FileCause ReadFailureCause(int errno_value) {
  return errno_value == EIO ? FileCause::kDeviceFailure
                            : FileError::OfSystem(errno_value).cause();
}

class PosixDatFile : public DatFile {
 public:
  PosixDatFile(int fd, std::string path, uint64_t length)
      : fd_(fd), path_(std::move(path)), length_(length) {}
  ~PosixDatFile() override { close(fd_); }
  PosixDatFile(const PosixDatFile&) = delete;
  PosixDatFile& operator=(const PosixDatFile&) = delete;

  const std::string& Path() const override { return path_; }
  uint64_t Length() override { return length_; }

  size_t Read(void* buffer, size_t size) override {
    size_t done = 0;
    // After a failure the file offset is unknown: reading on could skip bytes unnoticed.
    while (done < size && failure_ == FileCause::kNone) {
      const ssize_t n = read(fd_, static_cast<char*>(buffer) + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failure_ = ReadFailureCause(errno);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

  FileCause ReadFailure() const override { return failure_; }

  void SeekToStart() override {
    lseek(fd_, 0, SEEK_SET);
    failure_ = FileCause::kNone;
  }

  // Through the process's own descriptor, which names this very file even if its path has
  // been given to another since.
  std::unique_ptr<DatFile> OpenAgainAt(uint64_t offset) override {
    const std::string alias = "/proc/self/fd/" + std::to_string(fd_);
    const int fd = open(alias.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat mine;
    struct stat again;
    if (fstat(fd_, &mine) != 0 || fstat(fd, &again) != 0 || mine.st_dev != again.st_dev ||
        mine.st_ino != again.st_ino || offset > static_cast<uint64_t>(INT64_MAX) ||
        lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
      close(fd);
      return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<PosixDatFile>(fd, path_, length_);
  }

 private:
  int fd_;
  std::string path_;
  uint64_t length_;
  FileCause failure_ = FileCause::kNone;
};

}  // namespace

FileResult<std::unique_ptr<DatFile>> SystemDialogFiles::OpenForReading(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // open() refuses a socket, and a device without its driver, with ENXIO: neither is a
    // regular file, so both are access denied like a folder or a FIFO.
    if (errno == ENXIO) return FileError(FileCause::kAccessDenied, errno);
    return FileError::OfLastCall();
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return FileError::NotRegular();
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<DatFile>(
      std::make_unique<PosixDatFile>(fd, path, static_cast<uint64_t>(info.st_size)));
}

bool EnterFolderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) return true;
  std::error_code error;
  std::filesystem::current_path(folder, error);
  return !error;
}

std::string PickerFolder(const std::string& path) {
  struct stat info;
  std::error_code error;
  if (!path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    const std::filesystem::path file = std::filesystem::absolute(path, error).lexically_normal();
    if (!error) return file.parent_path().string();
  }
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string() : here.string();
}

// The process's descriptor of the folder, seen through /proc, names it whatever its bytes.
FolderAlias::FolderAlias(const std::string& folder) : folder_(folder), name_(folder) {
  handle_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle_ < 0) return;
  std::string alias = "/proc/self/fd/" + std::to_string(handle_);
  struct stat through_alias;
  struct stat direct;
  if (stat(alias.c_str(), &through_alias) == 0 && fstat(handle_, &direct) == 0 &&
      through_alias.st_dev == direct.st_dev && through_alias.st_ino == direct.st_ino) {
    name_ = std::move(alias);
  }
}

FolderAlias::~FolderAlias() {
  if (handle_ >= 0) close(handle_);
}

std::string FolderAlias::Resolve(const std::string& path) const {
  if (name_ == folder_ || !path.starts_with(name_)) return path;
  const std::string rest = path.substr(name_.size());
  if (!rest.empty() && rest.front() != '/') return path;
  return folder_ + rest;
}

}  // namespace zs::dialog
