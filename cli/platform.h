// The operating-system services of the console program that the standard library lacks.
#pragma once

#include <string>

namespace zs {

enum class MakeDirectoryResult {
  kDone,          // made, or an entry of that name exists already
  kPathNotFound,  // a level above is missing, or the path is malformed or too long
  kOtherFailure,
};

// Makes the last level of `path`; the levels above it must exist.
MakeDirectoryResult MakeDirectoryLevel(const std::string& path);

}  // namespace zs
