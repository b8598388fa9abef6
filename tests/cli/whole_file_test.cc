/*
 * Checks that text reaches the disk with each LF turned into CR LF, and that every failure tested
 * here leaves the folder as it was. The first test reads the result values of WriteWholeFile; the
 * others go through WriteWholeFileOrEndRun, which hands its failures to a reporter.
 * RecordingReporter answers a fatal error by throwing FatalErrorCalled, so a test can catch the
 * end of a run and compare its text. Each test works in its own TempDir.
 */
#include "cli/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/fakes.h"
#include "tests/support/scoped_state.h"
#include "tests/support/system.h"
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
  ZS_SKIP_UNLESS_POSIX("file size limits");
  TempDir dir;
  const std::string path = dir / "out.txt";
  WriteFile(path, "an older and longer content");
  EXPECT_EQ(WriteWholeFile(path, "a\nb\n\nc", Creation::kReplace), WholeFileResult::kWritten);
  EXPECT_EQ(ReadFile(path), "a\r\nb\r\n\r\nc");

  EXPECT_EQ(WriteWholeFile(dir / "missing/out.txt", "x\n", Creation::kReplace),
            WholeFileResult::kNotCreated);
  EXPECT_FALSE(FileExists(dir / "missing"));

  {
    // With CR LF the text takes 18 bytes, well over the 4 allowed, so the file can't be written in
    // full. The block ends the limit before the checks that follow.
    testing::ScopedFileSizeLimit full(4);
    EXPECT_EQ(WriteWholeFile(path, "longer than four\n", Creation::kReplace),
              WholeFileResult::kNotWritten);
  }
  EXPECT_EQ(ReadFile(path), "a\r\nb\r\n\r\nc");

  // Only where nothing has the name, and never through a link.
  EXPECT_EQ(WriteWholeFile(path, "x\n", Creation::kOnlyNew), WholeFileResult::kNotCreated);
  EXPECT_EQ(ReadFile(path), "a\r\nb\r\n\r\nc");
  // The link dangles, since target.txt doesn't exist. A write that followed it would create the
  // target, which the last check rules out.
  ASSERT_TRUE(testing::MakeLink("target.txt", dir / "link.txt"));
  EXPECT_EQ(WriteWholeFile(dir / "link.txt", "x\n", Creation::kOnlyNew),
            WholeFileResult::kNotCreated);
  EXPECT_FALSE(FileExists(dir / "target.txt"));
}

TEST(WriteWholeFileOrEndRunTest, EachFailureEndsTheRunWithItsMessage) {
  ZS_SKIP_UNLESS_POSIX("file size limits");
  TempDir dir;
  const struct {
    std::string path;
    uint64_t file_size_limit;  // 0: none
    std::string error;
  } cases[] = {
      {dir / "missing/out.txt", 0, "Unable to create the file, exiting"},
      {dir / "full.txt", 1, "Unable to write file " + (dir / "full.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    RecordingReporter reporter;
    // Made anew in each pass, so the limit of one case can't reach the next.
    std::optional<testing::ScopedFileSizeLimit> full;
    if (c.file_size_limit != 0) full.emplace(c.file_size_limit);
    try {
      WriteWholeFileOrEndRun(c.path, "x\n", "Unable to create the file, exiting", reporter);
      ADD_FAILURE() << "no fatal error";
    } catch (const FatalErrorCalled& error) {
      EXPECT_EQ(error.text, c.error);
    }
    // Holds for the failed write too: no partly written file may stay behind.
    EXPECT_FALSE(FileExists(c.path));
  }

  RecordingReporter reporter;
  WriteWholeFileOrEndRun(dir / "done.txt", "x\n", "unused", reporter);
  EXPECT_EQ(ReadFile(dir / "done.txt"), "x\r\n");
}

// Two runs in one folder both find the template missing; the one that comes second finds it
// made and goes on, where a folder or a dangling link in its place still ends the run.
TEST(WriteWholeFileOrEndRunTest, AFileMadeMeanwhileIsKeptAndTheRunGoesOn) {
  TempDir dir;
  WriteFile(dir / "zoneinfo.txt", "0:Arena\n");
  RecordingReporter reporter;
  // A fatal error would throw out of the test, so coming back from this call already shows that
  // the run goes on.
  WriteWholeFileOrEndRun(dir / "zoneinfo.txt", "template\n", "unused", reporter);
  EXPECT_EQ(ReadFile(dir / "zoneinfo.txt"), "0:Arena\n");

  ASSERT_TRUE(testing::MakeFolder(dir / "tallyhawk.ini"));
  try {
    WriteWholeFileOrEndRun(dir / "tallyhawk.ini", "template\n",
                           "Unable to create INI template, exiting", reporter);
    ADD_FAILURE() << "no fatal error";
  } catch (const FatalErrorCalled& error) {
    EXPECT_EQ(error.text, "Unable to create INI template, exiting");
  }
}

}  // namespace
}  // namespace zs
