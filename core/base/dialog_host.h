// What the dialog program's loaders, passes and writers need of its window system: the progress
// window's caption and 0..100 bar, and message boxes. The dialog implements it with widgets;
// tests record the calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/file_error.h"

namespace zs {

enum class MessageIcon { kExclamation, kError };

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual void SetBar(int position) = 0;  // 0 to 100
  // Shows a modal message box with one OK button and waits for it.
  virtual void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
};

// A database file opened for reading by the dialog program.
class DatFile {
 public:
  virtual ~DatFile() = default;
  // The path it was opened by, as given: a message about the file names it so.
  virtual const std::string& Path() const = 0;
  virtual uint64_t Length() = 0;
  // Reads up to `size` bytes; returns how many were delivered: 0 at the end, and fewer than asked
  // when a read fails, after which nothing more is delivered until SeekToStart. A reader tells
  // the two apart with ReadFailure().
  virtual size_t Read(void* buffer, size_t size) = 0;
  // The cause of the read that failed since the file was opened or last rewound: one of those of
  // a failed open, or kDeviceFailure for the device's own failure; kNone while no read has failed.
  virtual FileCause ReadFailure() const = 0;
  virtual void SeekToStart() = 0;
  // Another handle on the same file, with a position of its own set `offset` bytes after the
  // start, for reading part of the file on another thread beside this one; Path() and Length()
  // are this one's. nullptr when none can be had, and the file is read through this one alone.
  virtual std::unique_ptr<DatFile> OpenAgainAt(uint64_t offset) = 0;
};

}  // namespace zs
