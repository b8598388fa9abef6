#include "core/base/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/temp_dir.h"

namespace zs {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Whole input files are read with as few calls as possible, and never short: at every size
// around the block the reading works in, and when the file grew after it was opened.
TEST(ReadToEndTest, ReadsTheWholeFileWhateverItsSize) {
  constexpr size_t kBlock = size_t{1} << 16;
  for (size_t size : {size_t{0}, size_t{1}, size_t{273}, kBlock - 1, kBlock, kBlock + 1,
                      3 * kBlock + 17}) {
    SCOPED_TRACE(size);
    TempDir dir;
    const std::string path = dir / "zoneinfo.txt";
    std::string content(size, 'z');
    for (size_t i = 0; i < size; i += 97) content[i] = static_cast<char>('a' + i % 26);
    WriteFile(path, content);
    InputOpen result;
    int64_t opened_size = -1;
    std::FILE* file = OpenInputFile(path, result, nullptr, &opened_size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(opened_size, static_cast<int64_t>(size));
    std::string text = "kept ";
    EXPECT_TRUE(ReadToEnd(file, opened_size, text));
    std::fclose(file);
    EXPECT_EQ(text, "kept " + content);
  }
}

TEST(ReadToEndTest, ReadsWhatWasAddedAfterTheFileWasOpened) {
  TempDir dir;
  const std::string path = dir / "tallyhawk.ini";
  WriteFile(path, "[General]\n");
  InputOpen result;
  int64_t opened_size = -1;
  std::FILE* file = OpenInputFile(path, result, nullptr, &opened_size);
  ASSERT_NE(file, nullptr);
  // Past the block that reading works in.
  const std::string grown = "[General]\n" + std::string(100000, ';') + "\nTopX=5\n";
  WriteFile(path, grown);
  std::string text;
  EXPECT_TRUE(ReadToEnd(file, opened_size, text));
  std::fclose(file);
  EXPECT_EQ(text, grown);
}

// A report written over a longer one is cut where the new text ends, and only then.
TEST(CreateOutputFileTest, TellsTheSizeOfTheFileItOpensOver) {
  TempDir dir;
  const std::string path = dir / "PilotStats3.html";
  int64_t prior_size = 0;
  std::FILE* file = CreateOutputFile(path, prior_size);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(prior_size, 0);
  std::fclose(file);
  WriteFile(path, "0123456789");
  file = CreateOutputFile(path, prior_size);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(prior_size, 10);
  ASSERT_EQ(std::fwrite("abc", 1, 3, file), 3u);
  EXPECT_TRUE(CutFileAt(file, 3));
  std::fclose(file);
  EXPECT_EQ(testing::ReadFile(path), "abc");
  file = CreateOutputFile("/dev/null", prior_size);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(prior_size, -1);
  std::fclose(file);
}

}  // namespace
}  // namespace zs
