// A text file that the programs write: every "\n" written becomes CR LF. A created file is
// written beside its name and takes that name only when Close() finds it complete, so a reader
// sees the old file or the new one, never half of one; a file given up on (Discard, or
// destroyed unclosed, as when a run ends on an error) leaves the old one as it was. Close() tells
// whether everything written reached the file, so that a full disk is never taken for success.
// What is written gathers in the object and reaches the C library in large pieces.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "core/base/file_error.h"

namespace zs {

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Starts the file that replaces `path`, or creates it. False when that fails.
  bool Create(const std::string& path);
  // Creates `path`, written in place, only where nothing of that name exists; a file that then
  // fails is removed again. False when it cannot be created.
  bool CreateNew(const std::string& path);
  // Takes over a file opened for writing elsewhere, written in place.
  void Adopt(std::FILE* file);
  std::FILE* file() const { return file_; }
  bool IsOpen() const { return file_ != nullptr; }
  // Hands what was written to the system now (to a created file's temporary).
  void Flush();
  void Write(std::string_view text);
  // The same for text whose line ends are CR LF already and that holds no other "\n".
  void WriteCrLfText(std::string_view text);
  // Finishes the file: a created file takes its name. False when a write, the close or the
  // renaming failed; the file's name then keeps what it held. Closing a closed file is true.
  bool Close();
  // Gives the file up: a created file's name keeps what it held.
  void Discard();
  // The first failure (of Create, a write or Close); ok() if none.
  const FileError& error() const { return error_; }

 private:
  enum class Kind { kAdopted, kReplacing, kNew };

  bool Start(const std::string& path, Kind kind);
  void Fail(FileError error);
  // Hands the gathered text to the C library.
  void Drain();

  std::FILE* file_ = nullptr;
  Kind kind_ = Kind::kAdopted;
  std::string path_;
  std::string temporary_;  // where a replacing file is written; empty for a device or FIFO
  std::string pending_;  // written, with CR LF in place, not yet handed on
  bool failed_ = false;
  FileError error_;
};

}  // namespace zs
