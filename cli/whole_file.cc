#include "cli/whole_file.h"

#include <cerrno>
#include <cstdio>

#include "core/base/platform.h"
#include "core/base/text_file.h"

namespace zs {

ReadResult ReadWholeFile(const std::string& path, std::string& text, int* error) {
  InputOpen opened;
  int64_t size = 0;
  std::FILE* file = OpenInputFile(path, opened, error, &size);
  if (file == nullptr)
    return opened == InputOpen::kUnreadable ? ReadResult::kUnreadable : ReadResult::kNoFile;
  text.clear();
  const bool failed = !ReadToEnd(file, size, text);
  if (failed && error != nullptr) *error = errno;
  std::fclose(file);
  return failed ? ReadResult::kUnreadable : ReadResult::kRead;
}

WholeFileResult WriteWholeFile(const std::string& path, std::string_view text, Creation creation,
                               int* error) {
  TextFile file;
  WholeFileResult result = WholeFileResult::kNotCreated;
  if (creation == Creation::kReplace ? file.Create(path) : file.CreateNew(path)) {
    file.Write(text);
    result = file.Close() ? WholeFileResult::kWritten : WholeFileResult::kNotWritten;
  }
  if (error != nullptr) *error = file.error();
  return result;
}

namespace {

bool IsRegularFile(const std::string& path) {
  InputOpen opened;
  std::FILE* file = OpenInputFile(path, opened);
  if (file != nullptr) std::fclose(file);
  return opened == InputOpen::kOpened || opened == InputOpen::kUnreadable;
}

}  // namespace

void WriteWholeFileOrEndRun(const std::string& path, std::string_view text,
                            std::string_view create_failure, RunReporter& reporter) {
  int error = 0;
  const WholeFileResult result = WriteWholeFile(path, text, Creation::kOnlyNew, &error);
  // A run beside this one in the same folder made the file since this run looked: the file is
  // there, which is all the template was for.
  if (result == WholeFileResult::kNotCreated && error == EEXIST && IsRegularFile(path)) return;
  if (result == WholeFileResult::kNotCreated) {
    reporter.Diagnose(path + ": cannot create the file: " + ErrorText(error));
    reporter.FatalError(create_failure);
  }
  if (result == WholeFileResult::kNotWritten) {
    reporter.Diagnose(path + ": cannot write the file: " + ErrorText(error));
    reporter.Message() << "Unable to write file " << path;
    reporter.FatalError(reporter.TakeMessage());
  }
}

}  // namespace zs
