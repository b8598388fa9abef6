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
  // path() + the system's separator + name
  std::string operator/(const std::string& name) const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// Makes the folder `path`; false when that fails.
bool MakeFolder(const std::string& path);
// Makes `path` a symbolic link to `target`; false when that fails (as on a system without them).
bool MakeLink(const std::string& target, const std::string& path);

}  // namespace zs::testing
