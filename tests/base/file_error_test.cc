/*
 * Checks how a failed file operation is described and handed back. FileError keeps the system's
 * error number beside a broader cause, and FileResult carries either a value or such an error.
 * Callers ask ok() first, then take value() or error().
 */
#include "core/base/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace zs {
namespace {

TEST(FileErrorTest, SystemErrorNumbersMapToTheirCauses) {
  // Several numbers may share a cause, as ENOTDIR and ELOOP do, and numbers without a cause of
  // their own, such as EIO, fall to kOther.
  const struct {
    int error;
    FileCause cause;
  } cases[] = {
      {ENOENT, FileCause::kNotFound},
      {ENOTDIR, FileCause::kBadPath},
      {ENAMETOOLONG, FileCause::kBadPath},
      {ELOOP, FileCause::kBadPath},
      {EINVAL, FileCause::kBadPath},
      {EMFILE, FileCause::kTooManyOpenFiles},
      {ENFILE, FileCause::kTooManyOpenFiles},
      {EACCES, FileCause::kAccessDenied},
      {EPERM, FileCause::kAccessDenied},
      {EROFS, FileCause::kAccessDenied},
      {EISDIR, FileCause::kAccessDenied},
      {EBADF, FileCause::kInvalidHandle},
      {EBUSY, FileCause::kSharingViolation},
      {ETXTBSY, FileCause::kSharingViolation},
      {ENOSPC, FileCause::kDiskFull},
      {EIO, FileCause::kOther},
      {EAGAIN, FileCause::kOther},
      {EEXIST, FileCause::kOther},
      {0, FileCause::kOther},
#ifdef EDQUOT  // not among the C runtime's numbers on Windows
      {EDQUOT, FileCause::kDiskFull},
#endif
  };
  for (const auto& c : cases) {
    const FileError error = FileError::OfSystem(c.error);
    // Holds for number 0 too: an error made by OfSystem is a failure whatever its number, while a
    // default FileError is ok.
    EXPECT_FALSE(error.ok()) << c.error;
    EXPECT_EQ(error.cause(), c.cause) << c.error;
    EXPECT_EQ(error.error(), c.error) << c.error;
  }
}

// The console program quotes the system's words; a failure without an error number is a path
// that names no regular file.
TEST(FileErrorTest, TextIsTheSystemsWordsOrNotARegularFile) {
  EXPECT_EQ(FileError::OfSystem(ENOENT).Text(), std::strerror(ENOENT));
  EXPECT_EQ(FileError::NotRegular().Text(), "not a regular file");
  EXPECT_EQ(FileError::NotRegular().cause(), FileCause::kAccessDenied);
  EXPECT_TRUE(FileError().ok());
}

TEST(FileResultTest, HoldsTheValueOrTheError) {
  // A unique_ptr can't be copied, so this also shows that the result can hold a move-only value.
  FileResult<std::unique_ptr<int>> value(std::make_unique<int>(7));
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(*value.value(), 7);
  const FileResult<std::unique_ptr<int>> failed(FileError::OfSystem(EACCES));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().cause(), FileCause::kAccessDenied);
}

}  // namespace
}  // namespace zs
