/*
 * Checks the warning shown when a file can't be opened: first the text chosen for each listed
 * cause, then that a failed open passes this text to the host and returns null.
 */
#include "core/base/dialog_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fakes.h"

namespace zs {
namespace {

TEST(OpenFailureMessageTest, EachCauseHasItsText) {
  // Three causes share the general text and differ in its number: kOther gives 1, kDeviceFailure
  // 10 and kSharingViolation 11.
  const struct {
    FileCause cause;
    const char* text;
  } cases[] = {
      {FileCause::kNotFound, "File not found: zone/user.dat"},
      {FileCause::kBadPath, "Bad file path: zone/user.dat"},
      {FileCause::kTooManyOpenFiles, "Can't open zone/user.dat, too many open files"},
      {FileCause::kAccessDenied, "Access denied: zone/user.dat"},
      {FileCause::kInvalidHandle, "Invalid file handle: zone/user.dat"},
      {FileCause::kDirectoryFull, "Can't open zone/user.dat, directory full"},
      {FileCause::kDiskFull, "Can't open zone/user.dat, disk full"},
      {FileCause::kOther, "Can't open file zone/user.dat, error = 1"},
      {FileCause::kDeviceFailure, "Can't open file zone/user.dat, error = 10"},
      {FileCause::kSharingViolation, "Can't open file zone/user.dat, error = 11"},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenFailureMessage(c.cause, "zone/user.dat"), c.text);
}

TEST(OpenFileOrWarnTest, ShowsTheCauseOfAFailedOpen) {
  // No file has been put into the memory files, so the open fails as not found.
  testing::MemoryDialogFiles files;
  testing::RecordingHost host;
  EXPECT_EQ(OpenFileOrWarn(files, "zone/user.dat", host), nullptr);
  // The recorded entry joins text, title and kind with '|'; comparing the whole list also shows
  // that one failure gives one message.
  EXPECT_EQ(host.Messages(),
            std::vector<std::string>{"File not found: zone/user.dat|Error|warning"});
}

}  // namespace
}  // namespace zs
