// What only some systems give a test: the POSIX fixtures (symbolic links, FIFOs, device nodes,
// /proc, permission bits, resource limits, other users, signals) and the folders the tests make.
// A test that needs a POSIX fixture skips elsewhere through ZS_SKIP_UNLESS_POSIX, so that every
// such skip reads alike.
#pragma once

#include <string>

namespace zs::testing {

// Whether the tests run on a POSIX system.
bool OnPosixSystem();

// Makes a new folder of a name no other has under `parent`, starting with `prefix`; its path.
std::string MakeUniqueFolder(const std::string& parent, const std::string& prefix);

// Whether the tests run as root, who may do what permission bits forbid others. False where
// there is no such user.
bool RunsAsRoot();

// The device that takes every byte and gives none: /dev/null, or NUL on Windows.
std::string NullDevice();

// Makes `path` a FIFO; false where that fails or the system has none.
bool MakeFifo(const std::string& path);

// Makes `path` a UNIX socket (bound, not listening); false where that fails or the system has
// none.
bool MakeSocket(const std::string& path);

// Makes `path` a device node like /dev/full, that takes no byte: a file whose writes fail, in
// the folder a test needs it in. False where no device node can be made (without root, or on a
// system without them).
bool MakeFullDevice(const std::string& path);

// Keeps a file open while it lives, as another program would: a zone server writing its database
// and sharing it with every reader (`share` true), or a program that shares it with none.
// Sharing is for Windows to enforce; a POSIX system lets every open through.
class HeldFile {
 public:
  HeldFile(const std::string& path, bool share);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  bool is_open() const { return handle_ != -1; }

 private:
  long long handle_ = -1;
};

// Marks a file read-only: the read-only attribute on Windows, no write permission bits
// elsewhere. False when that fails.
bool MakeReadOnly(const std::string& path);

}  // namespace zs::testing

// Skips the test where the system lacks `fixture`, which only a POSIX system has.
#define ZS_SKIP_UNLESS_POSIX(fixture) \
  if (!::zs::testing::OnPosixSystem()) GTEST_SKIP() << "POSIX only: " << (fixture)
