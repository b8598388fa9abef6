// The operating-system services of the console program that the standard library lacks.
#pragma once

#include <cerrno>
#include <cstdio>
#include <string>

#include "core/base/file_error.h"

namespace zs {

// Whether `path` names a folder, links followed.
bool IsFolder(const std::string& path);

// Makes the last level of `path`; the levels above it must exist. An entry of that name that
// exists already is no failure.
FileError MakeDirectoryLevel(const std::string& path);
// Whether a folder failed to be made because a level above is missing, or the path is malformed
// or too long.
inline bool IsPathNotFound(const FileError& error) {
  return error.error() == ENOENT || error.error() == ENOTDIR || error.error() == ENAMETOOLONG;
}

// A file opened by OpenOutputFileKeeping, and whether that call made it.
struct KeptFile {
  std::FILE* file = nullptr;
  bool created = false;
};
// Opens `path` for binary writing without emptying it, without waiting on a FIFO and without
// following a link (a link in its place cannot be opened).
FileResult<KeptFile> OpenOutputFileKeeping(const std::string& path);
// Empties an open file and writes from its start again; false when that fails.
bool EmptyOpenFile(std::FILE* file);

// Whether the open file and `path` are one file (device and inode); false when `path` names none.
bool IsSameFile(std::FILE* file, const std::string& path);
// Whether the two paths name one file, links followed; false when either names none.
bool IsSameFile(const std::string& one, const std::string& other);

// Whether standard output is a terminal.
bool StandardOutputIsTerminal();

// A console that is gone (a closed pipe) must not end the run: writes to it fail instead.
void IgnoreBrokenPipes();
// Opens standard input, output and error on /dev/null where they are closed, so that no file the
// run opens takes their place.
void OpenClosedStandardFiles();

}  // namespace zs
