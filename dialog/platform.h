// The operating-system services of the dialog program: database files opened for reading and
// report files created with the cause of a failure, and the current directory that a confirmed
// file pick moves.
#pragma once

#include <memory>
#include <string>

#include "core/passes/dialog_state.h"

namespace zs::dialog {

// The cause number of the file exception for an errno value of a failed open.
unsigned FileExceptionCause(int errno_value);

class SystemDialogFiles : public DialogFiles {
 public:
  // Only regular files open: a folder, FIFO, device or socket is access denied (5), and no
  // open waits on a FIFO.
  std::unique_ptr<DatFile> OpenForReading(const std::string& path, unsigned& cause) override;
  bool CreateText(const std::string& path, TextFile& file, unsigned& cause) override;
};

// Makes the folder that holds `path` the current directory; false when that fails.
bool EnterFolderOf(const std::string& path);

}  // namespace zs::dialog
