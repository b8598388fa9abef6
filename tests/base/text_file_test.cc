#include "core/base/text_file.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(TextFileTest, FlushHandsOnWhatWasWrittenSoFar) {
  TempDir dir;
  const std::string path = dir / "run.log";
  WriteFile(path, "a much longer line from the run before\n");
  TextFile file;
  ASSERT_TRUE(file.Create(path));
  file.Write("first\n");
  file.Flush();
  EXPECT_EQ(ReadFile(path).substr(0, 7), "first\r\n");
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadFile(path), "first\r\n");
}

TEST(TextFileTest, AFullDeviceFailsAtCloseAndIsNotCut) {
  TextFile file;
  ASSERT_TRUE(file.Create("/dev/full"));
  file.Write(std::string(100000, 'y'));
  EXPECT_FALSE(file.Close());
  EXPECT_NE(file.error(), 0);
}

}  // namespace
}  // namespace zs
