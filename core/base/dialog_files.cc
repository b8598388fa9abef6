/*
 * Opens files for the dialog program and explains a failure in a message box. Both OpenFileOrWarn
 * overloads go through the DialogFiles interface and, when it reports an error, pass the cause to
 * ShowFileFailure, which words it with OpenFailureMessage. The user has been told by the time they
 * return, so a caller only needs to test for nullptr or false and stop.
 */
#include "core/base/dialog_files.h"

#include <utility>

namespace zs {
namespace {

// The message for each cause that has its own: the words before the file's name and after it.
struct CauseText {
  FileCause cause;
  const char* before;
  const char* after;
};

// A cause without a row here is still reported, by its number.
constexpr CauseText kCauseTexts[] = {
    {FileCause::kNotFound, "File not found: ", ""},
    {FileCause::kBadPath, "Bad file path: ", ""},
    {FileCause::kTooManyOpenFiles, "Can't open ", ", too many open files"},
    {FileCause::kAccessDenied, "Access denied: ", ""},
    {FileCause::kInvalidHandle, "Invalid file handle: ", ""},
    {FileCause::kDirectoryFull, "Can't open ", ", directory full"},
    {FileCause::kDiskFull, "Can't open ", ", disk full"},
};

}  // namespace

std::string OpenFailureMessage(FileCause cause, const std::string& name) {
  // The name goes between the two parts: kDiskFull with "a.htm" gives "Can't open a.htm, disk
  // full".
  for (const CauseText& text : kCauseTexts)
    if (text.cause == cause) return text.before + name + text.after;
  // The others are told by their number.
  return "Can't open file " + name + ", error = " + std::to_string(static_cast<unsigned>(cause));
}

void ShowFileFailure(FileCause cause, const std::string& path, DialogHost& host) {
  host.ShowMessage(OpenFailureMessage(cause, path), "Error", MessageIcon::kExclamation);
}

std::unique_ptr<DatFile> OpenFileOrWarn(DialogFiles& files, const std::string& path,
                                        DialogHost& host) {
  FileResult<std::unique_ptr<DatFile>> opened = files.OpenForReading(path);
  // The result owns the file through a unique_ptr, which cannot be copied, so it is moved out to
  // the caller.
  if (opened.ok()) return std::move(opened.value());
  ShowFileFailure(opened.error().cause(), path, host);
  return nullptr;
}

bool OpenFileOrWarn(DialogFiles& files, const std::string& path, TextFile& file,
                    DialogHost& host) {
  const FileError created = files.CreateText(path, file);
  if (created.ok()) return true;
  ShowFileFailure(created.cause(), path, host);
  return false;
}

}  // namespace zs
