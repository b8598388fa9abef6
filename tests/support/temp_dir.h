// A fresh directory for one test, removed with everything in it afterwards, and small file helpers.
#pragma once

#include <string>

namespace zs::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// Makes `path` a device node like /dev/full, that takes no byte: a file whose writes fail, in
// the folder a test needs it in. False where no device node can be made (without root).
bool MakeFullDevice(const std::string& path);

}  // namespace zs::testing
