// How the dialog program opens the files whose failure it explains to the user, and the
// explanation: a message box with the file exception's cause.
#pragma once

#include <memory>
#include <string>

#include "core/base/dialog_host.h"
#include "core/base/text_file.h"

namespace zs {

// How the dialog program opens files whose failure it explains. On failure a call returns
// null or false and sets `cause` to the cause number of the file exception (2 not found, 3 bad
// path, 4 too many open files, 5 access denied, 6 invalid handle, 11 sharing violation, 13 disk
// full, 1 anything else).
class DialogFiles {
 public:
  virtual ~DialogFiles() = default;
  virtual std::unique_ptr<DatFile> OpenForReading(const std::string& path, unsigned& cause) = 0;
  // Creates the text file, or empties it.
  virtual bool CreateText(const std::string& path, TextFile& file, unsigned& cause) = 0;
};

// Each opens the file or shows why it cannot be opened (caption "Error", warning icon).
std::unique_ptr<DatFile> OpenFileOrWarn(DialogFiles& files, const std::string& path,
                                        DialogHost& host);
bool OpenFileOrWarn(DialogFiles& files, const std::string& path, TextFile& file,
                    DialogHost& host);

// The message for a failed open of `name` with the file exception's cause.
std::string OpenFailureMessage(unsigned cause, const std::string& name);

// Shows that message as OpenFileOrWarn does. A failed read of an open file is told the same way,
// with the cause of its file exception.
void ShowFileFailure(unsigned cause, const std::string& path, DialogHost& host);

}  // namespace zs
