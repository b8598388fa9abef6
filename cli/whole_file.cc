#include "cli/whole_file.h"

#include "core/base/text_file.h"

namespace zs {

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
