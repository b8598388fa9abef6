#include <sys/stat.h>

#include "core/base/platform.h"

namespace zs {

bool OpenFileIsDirectory(std::FILE* file) {
  struct stat info;
  return fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode);
}

bool LocalTimeOf(int64_t seconds, std::tm& local) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  return localtime_r(&t, &local) != nullptr;
}

}  // namespace zs
