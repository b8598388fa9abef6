#include "core/base/dialog_files.h"

namespace zs {

std::string OpenFailureMessage(unsigned cause, const std::string& name) {
  switch (cause) {
    case 2:
      return "File not found: " + name;
    case 3:
      return "Bad file path: " + name;
    case 4:
      return "Can't open " + name + ", too many open files";
    case 5:
      return "Access denied: " + name;
    case 6:
      return "Invalid file handle: " + name;
    case 8:
      return "Can't open " + name + ", directory full";
    case 13:
      return "Can't open " + name + ", disk full";
    default:
      return "Can't open file " + name + ", error = " + std::to_string(cause);
  }
}

void ShowFileFailure(unsigned cause, const std::string& path, DialogHost& host) {
  host.ShowMessage(OpenFailureMessage(cause, path), "Error", MessageIcon::kExclamation);
}

std::unique_ptr<DatFile> OpenFileOrWarn(DialogFiles& files, const std::string& path,
                                        DialogHost& host) {
  unsigned cause = 1;
  std::unique_ptr<DatFile> file = files.OpenForReading(path, cause);
  if (!file) ShowFileFailure(cause, path, host);
  return file;
}

bool OpenFileOrWarn(DialogFiles& files, const std::string& path, TextFile& file,
                    DialogHost& host) {
  unsigned cause = 1;
  if (files.CreateText(path, file, cause)) return true;
  ShowFileFailure(cause, path, host);
  return false;
}

}  // namespace zs
