// Files the console program reads or writes in one go: the settings file and zone map, their
// templates and the error file.
#pragma once

#include <string>
#include <string_view>

#include "core/base/run_reporter.h"

namespace zs {

enum class ReadResult {
  kRead,
  kNoFile,      // nothing of that name, or no regular file (a folder, a FIFO, a device)
  kUnreadable,  // a regular file that cannot be opened or read
};

// Reads all of `path` into `text` when it is a regular file; `error` gets the system's error
// number when it is not read (0 for a file that is no regular file).
ReadResult ReadWholeFile(const std::string& path, std::string& text, int* error = nullptr);

enum class WholeFileResult { kWritten, kNotCreated, kNotWritten };

// Creates or replaces `path`, writes `text` (every "\n" as CR LF) and closes the file; `error`
// gets the system's error number of a failure.
WholeFileResult WriteWholeFile(const std::string& path, std::string_view text,
                               int* error = nullptr);

// The same for a file the run cannot go on without: when the file cannot be created the run
// ends with `create_failure`, when the text does not reach it with "Unable to write file <path>".
void WriteWholeFileOrEndRun(const std::string& path, std::string_view text,
                            std::string_view create_failure, RunReporter& reporter);

}  // namespace zs
