#include "cli/whole_file.h"

#include <cstdio>

#include "core/base/platform.h"
#include "core/base/text_file.h"

namespace zs {

ReadResult ReadWholeFile(const std::string& path, std::string& text) {
  InputOpen opened;
  std::FILE* file = OpenInputFile(path, opened);
  if (file == nullptr)
    return opened == InputOpen::kUnreadable ? ReadResult::kUnreadable : ReadResult::kNoFile;
  text.clear();
  char block[1 << 16];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? ReadResult::kUnreadable : ReadResult::kRead;
}

WholeFileResult WriteWholeFile(const std::string& path, std::string_view text) {
  TextFile file;
  if (!file.Create(path)) return WholeFileResult::kNotCreated;
  file.Write(text);
  return file.Close() ? WholeFileResult::kWritten : WholeFileResult::kNotWritten;
}

void WriteWholeFileOrEndRun(const std::string& path, std::string_view text,
                            std::string_view create_failure, RunReporter& reporter) {
  const WholeFileResult result = WriteWholeFile(path, text);
  if (result == WholeFileResult::kNotCreated) reporter.FatalError(create_failure);
  if (result == WholeFileResult::kNotWritten) {
    reporter.Message() << "Unable to write file " << path;
    reporter.FatalError(reporter.TakeMessage());
  }
}

}  // namespace zs
