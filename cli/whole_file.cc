#include "cli/whole_file.h"

#include <cerrno>
#include <cstdio>

#include "core/base/platform.h"
#include "core/base/text_file.h"

namespace zs {

ReadResult ReadWholeFile(const std::string& path, std::string& text, int* error) {
  InputOpen opened;
  std::FILE* file = OpenInputFile(path, opened, error);
  if (file == nullptr)
    return opened == InputOpen::kUnreadable ? ReadResult::kUnreadable : ReadResult::kNoFile;
  text.clear();
  char block[1 << 16];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  const bool failed = std::ferror(file) != 0;
  if (failed && error != nullptr) *error = errno;
  std::fclose(file);
  return failed ? ReadResult::kUnreadable : ReadResult::kRead;
}

WholeFileResult WriteWholeFile(const std::string& path, std::string_view text, int* error) {
  TextFile file;
  WholeFileResult result = WholeFileResult::kNotCreated;
  if (file.Create(path)) {
    file.Write(text);
    result = file.Close() ? WholeFileResult::kWritten : WholeFileResult::kNotWritten;
  }
  if (error != nullptr) *error = file.error();
  return result;
}

void WriteWholeFileOrEndRun(const std::string& path, std::string_view text,
                            std::string_view create_failure, RunReporter& reporter) {
  int error = 0;
  const WholeFileResult result = WriteWholeFile(path, text, &error);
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
