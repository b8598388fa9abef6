// The operating-system services of the dialog program: database files opened for reading and
// report files created with the cause of a failure, and the current directory that a confirmed
// file pick moves.
#pragma once

#include <memory>
#include <string>

#include "core/passes/dialog_state.h"

namespace zs::dialog {

class SystemDialogFiles : public DialogFiles {
 public:
  // Only regular files open: a folder, FIFO, device or socket is access denied, and no open
  // waits on a FIFO.
  FileResult<std::unique_ptr<DatFile>> OpenForReading(const std::string& path) override;
  FileError CreateText(const std::string& path, TextFile& file) override {
    file.Create(path);
    return file.error();
  }
};

// Makes the folder that holds `path` the current directory; false when that fails.
bool EnterFolderOf(const std::string& path);

// Where the file picker starts for a field holding `path`: the folder of that file when it is
// one, else the current folder; absolute. Empty when neither can be told.
std::string PickerFolder(const std::string& path);

// A second name of `folder` made only of ASCII, for a picker that cannot name the folder's own
// bytes; it names the folder while the alias lives. Where no such name can be made, it is the
// folder's own name.
class FolderAlias {
 public:
  explicit FolderAlias(const std::string& folder);
  ~FolderAlias();
  FolderAlias(const FolderAlias&) = delete;
  FolderAlias& operator=(const FolderAlias&) = delete;

  const std::string& name() const { return name_; }
  // `path` as a path through the folder's own name when it goes through the alias.
  std::string Resolve(const std::string& path) const;

 private:
  std::string folder_;
  std::string name_;
  int handle_ = -1;
};

}  // namespace zs::dialog
