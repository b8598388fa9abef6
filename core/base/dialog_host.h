// What the dialog program's loaders, passes and writers need of its window system: the progress
// window's caption and 0..100 bar, and message boxes. The dialog implements it with widgets;
// tests record the calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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
  virtual uint64_t Length() = 0;
  // Reads up to `size` bytes; returns how many were delivered (0 at the end).
  virtual size_t Read(void* buffer, size_t size) = 0;
  virtual void SeekToStart() = 0;
};

}  // namespace zs
