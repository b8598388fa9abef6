#include "cli/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"

namespace zs {
namespace {

using testing::FatalErrorCalled;
using testing::FileExists;
using testing::ReadFile;
using testing::RecordingReporter;
using testing::TempDir;
using testing::WriteFile;

TEST(WriteWholeFileTest, ReplacesTheFileWithCrLfLinesAndTellsWhatFailed) {
  TempDir dir;
  const std::string path = dir / "out.txt";
  WriteFile(path, "an older and longer content");
  EXPECT_EQ(WriteWholeFile(path, "a\nb\n\nc"), WholeFileResult::kWritten);
  EXPECT_EQ(ReadFile(path), "a\r\nb\r\n\r\nc");

  EXPECT_EQ(WriteWholeFile(dir / "missing/out.txt", "x\n"), WholeFileResult::kNotCreated);
  EXPECT_FALSE(FileExists(dir / "missing"));

  // A device that is always full takes the bytes into the buffer and refuses them at the flush.
  ASSERT_EQ(symlink("/dev/full", (dir / "full.txt").c_str()), 0);
  EXPECT_EQ(WriteWholeFile(dir / "full.txt", "x\n"), WholeFileResult::kNotWritten);
}

TEST(WriteWholeFileOrEndRunTest, EachFailureEndsTheRunWithItsMessage) {
  TempDir dir;
  ASSERT_EQ(symlink("/dev/full", (dir / "full.txt").c_str()), 0);
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {dir / "missing/out.txt", "Unable to create the file, exiting"},
      {dir / "full.txt", "Unable to write file " + (dir / "full.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    RecordingReporter reporter;
    try {
      WriteWholeFileOrEndRun(c.path, "x\n", "Unable to create the file, exiting", reporter);
      ADD_FAILURE() << "no fatal error";
    } catch (const FatalErrorCalled& error) {
      EXPECT_EQ(error.text, c.error);
    }
  }

  RecordingReporter reporter;
  WriteWholeFileOrEndRun(dir / "done.txt", "x\n", "unused", reporter);
  EXPECT_EQ(ReadFile(dir / "done.txt"), "x\r\n");
}

}  // namespace
}  // namespace zs
