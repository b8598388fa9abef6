#include "core/base/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

#include "tests/support/scoped_state.h"
#include "tests/support/system.h"
#include "tests/support/temp_dir.h"

namespace zs {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A report written again over last run's file holds exactly the new text, whether the old one
// was longer, shorter or absent, and however the text was cut into writes.
TEST(TextFileTest, ReplacesWhatAnEarlierFileHeldWithCrLfLines) {
  const std::string big(200000, 'x');  // more than the file gathers before handing it on
  struct Case {
    const char* label;
    const char* before;  // nullptr: no file yet
    std::string written;
    std::string after;
  } cases[] = {
      {"no file", nullptr, "a\nb", "a\r\nb"},
      {"longer before", "old old old old old old old\n", "new\n", "new\r\n"},
      {"shorter before", "o", "line one\nline two\n", "line one\r\nline two\r\n"},
      {"nothing written", "old", "", ""},
      {"large", "old", big + "\n" + big, big + "\r\n" + big},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string path = dir / "Report.html";
    if (c.before != nullptr) WriteFile(path, c.before);
    TextFile file;
    ASSERT_TRUE(file.Create(path));
    // In pieces that split a line end from its line.
    for (size_t at = 0; at < c.written.size(); at += 7)
      file.Write(std::string_view(c.written).substr(at, 7));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(path), c.after);
  }
}

// Until a report is complete its name keeps last run's file, and a report given up on, or one
// whose text does not fit, leaves that file and nothing else behind.
TEST(TextFileTest, TheOldFileStaysUntilTheNewOneIsComplete) {
  ZS_SKIP_UNLESS_POSIX("file size limits");
  enum class End { kClose, kDiscard, kDestroy, kDiskFull };
  for (End end : {End::kClose, End::kDiscard, End::kDestroy, End::kDiskFull}) {
    SCOPED_TRACE(static_cast<int>(end));
    TempDir dir;
    const std::string path = dir / "TotPts3.txt";
    WriteFile(path, "Top list:\t500 (500)\r\n");
    {
      std::optional<testing::ScopedFileSizeLimit> full;
      if (end == End::kDiskFull) full.emplace(1000);
      TextFile file;
      ASSERT_TRUE(file.Create(path));
      file.Write("Top list:\t50 (50)\n");
      file.Write(std::string(100000, 'r'));
      file.Flush();
      EXPECT_EQ(ReadFile(path), "Top list:\t500 (500)\r\n");
      if (end == End::kClose) {
        EXPECT_TRUE(file.Close());
      }
      if (end == End::kDiscard) file.Discard();
      if (end == End::kDiskFull) {
        EXPECT_FALSE(file.Close());
        EXPECT_EQ(file.error().error(), EFBIG);
      }
    }
    if (end == End::kClose) {
      EXPECT_EQ(ReadFile(path), "Top list:\t50 (50)\r\n" + std::string(100000, 'r'));
    } else {
      EXPECT_EQ(ReadFile(path), "Top list:\t500 (500)\r\n");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// A template is written where nothing had its name, and one that fails is not left half made.
TEST(TextFileTest, ANewFileIsMadeOnlyWhereNoneIsAndRemovedWhenItFails) {
  ZS_SKIP_UNLESS_POSIX("file size limits");
  TempDir dir;
  const std::string path = dir / "tallyhawk.ini";
  WriteFile(path, "mine");
  TextFile file;
  EXPECT_FALSE(file.CreateNew(path));
  EXPECT_EQ(ReadFile(path), "mine");
  const std::string fresh = dir / "zoneinfo.txt";
  {
    testing::ScopedFileSizeLimit full(10);
    ASSERT_TRUE(file.CreateNew(fresh));
    file.Write("; a template longer than ten bytes\n");
    EXPECT_FALSE(file.Close());
  }
  EXPECT_FALSE(testing::FileExists(fresh));
  ASSERT_TRUE(file.CreateNew(fresh));
  file.Write("a\nb\n");
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadFile(fresh), "a\r\nb\r\n");
}

TEST(TextFileTest, AFullDeviceFailsAtClose) {
  TextFile file;
  ASSERT_TRUE(file.Create("/dev/full"));
  file.Write(std::string(100000, 'y'));
  EXPECT_FALSE(file.Close());
  EXPECT_FALSE(file.error().ok());
}

}  // namespace
}  // namespace zs
