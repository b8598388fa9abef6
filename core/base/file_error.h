// How a file operation of the platform layer fails: a FileError names the cause, the same on
// every system, and keeps the system's error number for the system's own words. A call that
// yields something returns a FileResult, which holds either that value or the error. Both are
// cheap to copy or move, and no exception ever leaves the platform layer: each program turns a
// FileError into its own reaction in one place (the console program's run reporter, the dialog
// program's message box).
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace zs {

// The causes a failure is told by. The dialog program shows the numbers of some of them, so
// they are fixed.
enum class FileCause : unsigned {
  kNone = 0,
  kOther = 1,
  kNotFound = 2,
  kBadPath = 3,  // a folder on the way is a file, or the name is too long or invalid
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,  // no regular file (a folder, FIFO, device or socket) included
  kInvalidHandle = 6,
  kDirectoryFull = 8,
  kDeviceFailure = 10,  // a read failed on the device itself
  kSharingViolation = 11,
  kDiskFull = 13,
};

class FileError {
 public:
  // Nothing failed.
  FileError() = default;
  FileError(FileCause cause, int error) : cause_(cause), error_(error) {}

  // The failure that the system's error number (an errno value; on Windows the errno value that
  // its error means) stands for.
  static FileError OfSystem(int error);
  // The failure of the C library call that has just failed, from errno.
  static FileError OfLastCall();
  // What opening something that is no regular file is.
  static FileError NotRegular() { return FileError(FileCause::kAccessDenied, 0); }

  bool ok() const { return cause_ == FileCause::kNone; }
  FileCause cause() const { return cause_; }
  // The system's error number; 0 where the system reported none (no regular file).
  int error() const { return error_; }
  // The system's words for the error number, or "not a regular file" for 0.
  std::string Text() const;

 private:
  FileCause cause_ = FileCause::kNone;
  int error_ = 0;
};

// The value of a call that succeeded, or why it failed (`Error`, a FileError unless the call
// tells more). value() is there only when ok().
template <typename T, typename Error = FileError>
class FileResult {
 public:
  FileResult(T value) : held_(std::in_place_index<0>, std::move(value)) {}
  FileResult(Error error) : held_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return held_.index() == 0; }
  T& value() { return std::get<0>(held_); }
  const T& value() const { return std::get<0>(held_); }
  const Error& error() const { return std::get<1>(held_); }

 private:
  std::variant<T, Error> held_;
};

}  // namespace zs
