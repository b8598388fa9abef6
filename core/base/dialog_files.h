// How the dialog program opens the files whose failure it explains to the user, and the
// explanation: a message box that tells the failure's cause.
#pragma once

#include <memory>
#include <string>

#include "core/base/dialog_host.h"
#include "core/base/file_error.h"
#include "core/base/text_file.h"

namespace zs {

// How the dialog program opens files whose failure it explains.
class DialogFiles {
 public:
  virtual ~DialogFiles() = default;
  virtual FileResult<std::unique_ptr<DatFile>> OpenForReading(const std::string& path) = 0;
  // Creates the text file, or empties it.
  virtual FileError CreateText(const std::string& path, TextFile& file) = 0;
};

// Each opens the file or shows why it cannot be opened (caption "Error", warning icon).
std::unique_ptr<DatFile> OpenFileOrWarn(DialogFiles& files, const std::string& path,
                                        DialogHost& host);
bool OpenFileOrWarn(DialogFiles& files, const std::string& path, TextFile& file,
                    DialogHost& host);

// The message for a failed open of `name` with that cause.
std::string OpenFailureMessage(FileCause cause, const std::string& name);

// Shows that message as OpenFileOrWarn does. A failed read of an open file is told the same way,
// with the cause of the read's failure.
void ShowFileFailure(FileCause cause, const std::string& path, DialogHost& host);

}  // namespace zs
