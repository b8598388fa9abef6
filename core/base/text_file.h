// A text file that the programs create or replace: every "\n" written becomes CR LF. Close()
// tells whether everything written reached the file, so that a full disk is never taken for
// success.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zs {

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Creates the file, or empties it if it exists. False when that fails.
  bool Create(const std::string& path);
  // Takes over a file opened for writing elsewhere.
  void Adopt(std::FILE* file);
  std::FILE* file() const { return file_; }
  bool IsOpen() const { return file_ != nullptr; }
  // Hands what was written to the system now.
  void Flush();
  void Write(std::string_view text);
  // Closes the file; false when a write or the close failed. Closing a closed file is true.
  bool Close();
  // The system's error number of the first failure (of Create, a write or Close); 0 if none.
  int error() const { return error_; }

 private:
  void Fail();

  std::FILE* file_ = nullptr;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace zs
