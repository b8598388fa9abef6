// A text file that the programs create or replace: every "\n" written becomes CR LF. Close()
// tells whether everything written reached the file, so that a full disk is never taken for
// success. What is written gathers in the object and reaches the C library in large pieces.
#pragma once

#include <cstdint>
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

  // Creates the file, or replaces what it holds if it exists. False when that fails.
  bool Create(const std::string& path);
  // Takes over a file opened for writing elsewhere.
  void Adopt(std::FILE* file);
  std::FILE* file() const { return file_; }
  bool IsOpen() const { return file_ != nullptr; }
  // Hands what was written to the system now.
  void Flush();
  void Write(std::string_view text);
  // The same for text whose line ends are CR LF already and that holds no other "\n".
  void WriteCrLfText(std::string_view text);
  // Closes the file; false when a write or the close failed. Closing a closed file is true.
  bool Close();
  // The system's error number of the first failure (of Create, a write or Close); 0 if none.
  int error() const { return error_; }

 private:
  void Fail();
  // Hands the gathered text to the C library.
  void Drain();

  std::FILE* file_ = nullptr;
  // A regular file's size when Create opened it, or -1: Close cuts off what it held beyond
  // what was written.
  int64_t prior_size_ = -1;
  int64_t written_ = 0;  // handed to the system
  std::string pending_;  // written, with CR LF in place, not yet handed on
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace zs
