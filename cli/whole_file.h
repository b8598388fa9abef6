// Files the console program reads or writes in one go: the settings file and zone map, their
// templates and the error file.
#pragma once

#include <string>
#include <string_view>

#include "core/base/file_error.h"
#include "core/base/run_reporter.h"

namespace zs {

enum class ReadResult {
  kRead,
  kNoFile,      // nothing of that name, or no regular file (a folder, a FIFO, a device)
  kUnreadable,  // a regular file that cannot be opened or read
};

// Reads all of `path` into `text` when it is a regular file; `error` gets the failure when it
// is not read.
ReadResult ReadWholeFile(const std::string& path, std::string& text, FileError* error = nullptr);

enum class WholeFileResult { kWritten, kNotCreated, kNotWritten };

enum class Creation {
  kReplace,  // `path` is replaced whole, a link in its place included
  kOnlyNew,  // `path` is made only where nothing of that name exists
};

// Writes `text` (every "\n" as CR LF) as `path`; `error` gets the failure. A file that fails leaves `path` as it was.
WholeFileResult WriteWholeFile(const std::string& path, std::string_view text, Creation creation,
                               FileError* error = nullptr);

// The same for a template the run cannot go on without, made only where nothing of that name
// exists: when the file cannot be created the run ends with `create_failure`, when the text
// does not reach it with "Unable to write file <path>".
void WriteWholeFileOrEndRun(const std::string& path, std::string_view text,
                            std::string_view create_failure, RunReporter& reporter);

}  // namespace zs
