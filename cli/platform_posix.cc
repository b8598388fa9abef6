#include <errno.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "cli/platform.h"

namespace zs {

MakeDirectoryResult MakeDirectoryLevel(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return MakeDirectoryResult::kDone;
  switch (errno) {
    case EEXIST:
      return MakeDirectoryResult::kDone;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return MakeDirectoryResult::kPathNotFound;
    default:
      return MakeDirectoryResult::kOtherFailure;
  }
}

}  // namespace zs
