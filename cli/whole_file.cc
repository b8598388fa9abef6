/*
 * Reads a file whole into a string, or writes a string out as a file, and tells the outcome by an
 * enum, with the FileError behind it for callers that ask. ReadWholeFile keeps a path without a
 * regular file apart from a file that is there but cannot be read, so that a caller can create the
 * first and leave the second alone. WriteWholeFileOrEndRun builds on WriteWholeFile and turns its
 * failures into a diagnostic and the end of the run.
 */
#include "cli/whole_file.h"

#include <cerrno>
#include <cstdio>

#include "core/base/platform.h"
#include "core/base/text_file.h"

namespace zs {

ReadResult ReadWholeFile(const std::string& path, std::string& text, FileError* error) {
  const FileResult<InputFile, InputFailure> opened = OpenInputFile(path);
  if (!opened.ok()) {
    if (error != nullptr) *error = opened.error().error;
    return opened.error().kind == InputOpen::kUnreadable ? ReadResult::kUnreadable
                                                         : ReadResult::kNoFile;
  }
  // Cleared only once the file is open: after a failed open the caller's text keeps what it held.
  text.clear();
  const FileError read = ReadToEnd(opened.value().file, opened.value().size, text);
  std::fclose(opened.value().file);
  if (error != nullptr) *error = read;
  return read.ok() ? ReadResult::kRead : ReadResult::kUnreadable;
}

WholeFileResult WriteWholeFile(const std::string& path, std::string_view text, Creation creation,
                               FileError* error) {
  TextFile file;
  WholeFileResult result = WholeFileResult::kNotCreated;
  if (creation == Creation::kReplace ? file.Create(path) : file.CreateNew(path)) {
    file.Write(text);
    // Close alone decides between written and not written; the call to Write is not checked by
    // itself.
    result = file.Close() ? WholeFileResult::kWritten : WholeFileResult::kNotWritten;
  }
  if (error != nullptr) *error = file.error();
  return result;
}

namespace {

// An open that fails as kUnreadable still shows that a regular file is there, so it counts as one.
bool IsRegularFile(const std::string& path) {
  const FileResult<InputFile, InputFailure> opened = OpenInputFile(path);
  if (opened.ok()) std::fclose(opened.value().file);
  return opened.ok() || opened.error().kind == InputOpen::kUnreadable;
}

}  // namespace

void WriteWholeFileOrEndRun(const std::string& path, std::string_view text,
                            std::string_view create_failure, RunReporter& reporter) {
  FileError error;
  const WholeFileResult result = WriteWholeFile(path, text, Creation::kOnlyNew, &error);
  // A run beside this one in the same folder made the file since this run looked: the file is
  // there, which is all the template was for.
  if (result == WholeFileResult::kNotCreated && error.error() == EEXIST && IsRegularFile(path)) return;
  if (result == WholeFileResult::kNotCreated) {
    reporter.Diagnose(path + ": cannot create the file: " + error.Text());
    reporter.FatalError(create_failure);
  }
  if (result == WholeFileResult::kNotWritten) {
    reporter.Diagnose(path + ": cannot write the file: " + error.Text());
    reporter.Message() << "Unable to write file " << path;
    reporter.FatalError(reporter.TakeMessage());
  }
}

}  // namespace zs
