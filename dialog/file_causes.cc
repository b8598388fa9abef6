// The causes of a failed open are the same on every system once the failure is an errno value;
// the platform files turn their system's errors into one.
#include <cerrno>

#include "dialog/platform.h"

namespace zs::dialog {

unsigned FileExceptionCause(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    case EBADF:
      return 6;
    case EBUSY:
    case ETXTBSY:
      return 11;
    case ENOSPC:
#ifdef EDQUOT  // not among the Windows C runtime's numbers
    case EDQUOT:
#endif
      return 13;
    default:
      return 1;
  }
}

}  // namespace zs::dialog
