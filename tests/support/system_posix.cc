/*
 * Makes the files, folders and device nodes that tests need, through plain POSIX calls. Most
 * failures come back as false, so that a test can decide what to do; only a folder that cannot be
 * made throws.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "tests/support/system.h"

namespace zs::testing {

bool OnPosixSystem() { return true; }

std::string MakeUniqueFolder(const std::string& parent, const std::string& prefix) {
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  // mkdtemp overwrites the six X in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return name.data();
}

bool RunsAsRoot() { return geteuid() == 0; }

std::string NullDevice() { return "/dev/null"; }

bool MakeFifo(const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; }

bool MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // One byte must remain for the terminating null: with a 108-byte field, 107 characters fit.
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);  // the socket file stays
  return bound;
}

bool MakeFullDevice(const std::string& path) {
  struct stat full;
  // The new node takes over the device number of /dev/full and so reaches the same driver.
  return stat("/dev/full", &full) == 0 && S_ISCHR(full.st_mode) &&
         mknod(path.c_str(), S_IFCHR | 0666, full.st_rdev) == 0;
}

// A failed open gives -1, the very value is_open tests for.
HeldFile::HeldFile(const std::string& path, bool) : handle_(open(path.c_str(), O_RDWR)) {}

HeldFile::~HeldFile() {
  if (handle_ != -1) close(static_cast<int>(handle_));
}

bool MakeReadOnly(const std::string& path) { return chmod(path.c_str(), 0444) == 0; }

}  // namespace zs::testing
