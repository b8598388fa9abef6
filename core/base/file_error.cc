/*
 * Turns errno values into FileErrors: a switch picks the cause, and the number is kept beside it,
 * from which the text is made only on request.
 */
#include "core/base/file_error.h"

#include <cerrno>
#include <cstring>

namespace zs {
namespace {

// Never returns kNone: even 0 falls through to kOther, so a FileError built from an errno value is
// never ok().
FileCause CauseOf(int error) {
  switch (error) {
    case ENOENT:
      return FileCause::kNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return FileCause::kBadPath;
    case EMFILE:
    case ENFILE:
      return FileCause::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return FileCause::kAccessDenied;
    case EBADF:
      return FileCause::kInvalidHandle;
    case EBUSY:
    case ETXTBSY:
      return FileCause::kSharingViolation;
    case ENOSPC:
#ifdef EDQUOT  // not among the Windows C runtime's numbers
    case EDQUOT:
#endif
      return FileCause::kDiskFull;
    default:
      return FileCause::kOther;
  }
}

}  // namespace

FileError FileError::OfSystem(int error) { return FileError(CauseOf(error), error); }

// Must come before any other call, such as a close(), that may overwrite errno.
FileError FileError::OfLastCall() { return OfSystem(errno); }

std::string FileError::Text() const {
  // The returned string is a copy, because a later strerror call may overwrite its text.
  return error_ == 0 ? "not a regular file" : std::strerror(error_);
}

}  // namespace zs
