/*
 * Carries out the program's file, folder and standard stream calls on POSIX. An output file is
 * opened with its contents kept, so that it can be compared with other files before EmptyOpenFile
 * discards what it held. Two names mean the same file when device and inode agree, links followed;
 * a failed stat counts as not the same.
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "cli/platform.h"

namespace zs {

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

FileError MakeDirectoryLevel(const std::string& path) {
  // An entry already there counts as made, even one that is no folder.
  if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return FileError();
  return FileError::OfLastCall();
}

FileResult<KeptFile> OpenOutputFileKeeping(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO without a reader from hanging, O_NOFOLLOW refuses a link
  // as the last part of the path, and leaving out O_TRUNC keeps the contents.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(path.c_str(), kFlags | O_EXCL, 0666);
  const bool created = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = open(path.c_str(), kFlags, 0666);
  if (fd < 0) return FileError::OfLastCall();
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    // Taken before close, which may overwrite errno.
    const FileError error = FileError::OfLastCall();
    close(fd);
    return error;
  }
  return KeptFile{file, created};
}

bool EmptyOpenFile(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  // A device or FIFO cannot be emptied, and needs not be.
  struct stat info;
  if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && ftruncate(fileno(file), 0) != 0)
    return false;
  // ftruncate leaves the offset where it was; without this the next write would leave a gap of
  // zero bytes.
  std::rewind(file);
  return true;
}

bool IsSameFile(std::FILE* file, const std::string& path) {
  struct stat open_info;
  struct stat path_info;
  return fstat(fileno(file), &open_info) == 0 && stat(path.c_str(), &path_info) == 0 &&
         open_info.st_dev == path_info.st_dev && open_info.st_ino == path_info.st_ino;
}

bool IsSameFile(const std::string& one, const std::string& other) {
  struct stat one_info;
  struct stat other_info;
  return stat(one.c_str(), &one_info) == 0 && stat(other.c_str(), &other_info) == 0 &&
         one_info.st_dev == other_info.st_dev && one_info.st_ino == other_info.st_ino;
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void IgnoreBrokenPipes() { signal(SIGPIPE, SIG_IGN); }

void OpenClosedStandardFiles() {
  // Goes upwards, so that the lower descriptors are filled first.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor, which is this one.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

}  // namespace zs
