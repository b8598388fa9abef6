#include "core/base/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

#include "tests/support/scoped_state.h"
#include "tests/support/system.h"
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
    const FileResult<InputFile, InputFailure> opened = OpenInputFile(path);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.value().size, static_cast<int64_t>(size));
    std::string text = "kept ";
    EXPECT_TRUE(ReadToEnd(opened.value().file, opened.value().size, text).ok());
    std::fclose(opened.value().file);
    EXPECT_EQ(text, "kept " + content);
  }
}

TEST(ReadToEndTest, ReadsWhatWasAddedAfterTheFileWasOpened) {
  TempDir dir;
  const std::string path = dir / "tallyhawk.ini";
  WriteFile(path, "[General]\n");
  const FileResult<InputFile, InputFailure> opened = OpenInputFile(path);
  ASSERT_TRUE(opened.ok());
  // Past the block that reading works in.
  const std::string grown = "[General]\n" + std::string(100000, ';') + "\nTopX=5\n";
  WriteFile(path, grown);
  std::string text;
  EXPECT_TRUE(ReadToEnd(opened.value().file, opened.value().size, text).ok());
  std::fclose(opened.value().file);
  EXPECT_EQ(text, grown);
}

// A path that is no input tells why: nothing of that name, or nothing that is a regular file.
TEST(OpenInputFileTest, TellsWhyAPathIsNoInput) {
  TempDir dir;
  WriteFile(dir / "user.dat", "x");
  ASSERT_TRUE(testing::MakeFolder(dir / "squad.dat"));
  const struct {
    std::string path;
    InputOpen kind;
    int error;
  } cases[] = {
      {dir / "score.dat", InputOpen::kAbsent, ENOENT},
      {dir / "user.dat" + kPathSeparator + "score.dat", InputOpen::kAbsent, ENOTDIR},
      {dir / "squad.dat", InputOpen::kNotRegular, 0},
      {testing::NullDevice(), InputOpen::kNotRegular, 0},
  };
  for (const auto& c : cases) {
    const FileResult<InputFile, InputFailure> opened = OpenInputFile(c.path);
    ASSERT_FALSE(opened.ok()) << c.path;
    EXPECT_EQ(opened.error().kind, c.kind) << c.path;
    EXPECT_EQ(opened.error().error.error(), c.error) << c.path;
    EXPECT_FALSE(opened.error().error.ok()) << c.path;
  }
}

std::ptrdiff_t EntriesIn(const std::string& folder) {
  return std::distance(std::filesystem::directory_iterator(folder),
                       std::filesystem::directory_iterator());
}

// A report takes its name only when complete: until then its name holds the old file, and a
// link in its place is replaced rather than written through.
TEST(CreateOutputFileTest, ReplacesTheNameOnlyWhenTheFileIsComplete) {
  ZS_SKIP_UNLESS_POSIX("permission bits and symbolic links");
  TempDir dir;
  const std::string path = dir / "PilotStats3.html";
  WriteFile(path, "old page");
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  FileResult<OutputFile> created = CreateOutputFile(path);
  ASSERT_TRUE(created.ok());
  std::FILE* file = created.value().file;
  std::string temporary = created.value().temporary;
  EXPECT_NE(temporary, path);
  EXPECT_EQ(temporary.substr(0, dir.path().size() + 1), dir / "");
  EXPECT_TRUE(temporary.ends_with(".tmp")) << temporary;
  ASSERT_EQ(std::fwrite("new page", 1, 8, file), 8u);
  std::fclose(file);
  EXPECT_EQ(testing::ReadFile(path), "old page");
  ASSERT_TRUE(ReplaceWithFile(temporary, path).ok());
  EXPECT_EQ(testing::ReadFile(path), "new page");
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(EntriesIn(dir.path()), 1);

  const std::string target = dir / "score.dat";
  WriteFile(target, "scores");
  const std::string link = dir / "Wins3.html";
  ASSERT_TRUE(testing::MakeLink("score.dat", link));
  created = CreateOutputFile(link);
  ASSERT_TRUE(created.ok());
  ASSERT_EQ(std::fwrite("page", 1, 4, created.value().file), 4u);
  std::fclose(created.value().file);
  ASSERT_TRUE(ReplaceWithFile(created.value().temporary, link).ok());
  EXPECT_EQ(testing::ReadFile(target), "scores");
  EXPECT_EQ(testing::ReadFile(link), "page");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link)));
}

TEST(CreateOutputFileTest, RefusesWhatCannotBeWrittenAsAFileAndWritesDevicesInPlace) {
  TempDir dir;
  ASSERT_TRUE(testing::MakeFolder(dir / "Wins3.html"));
  const struct {
    std::string path;
    int error;
    FileCause cause;
  } refused[] = {
      {dir / "Wins3.html", EISDIR, FileCause::kAccessDenied},
      {dir / "missing" + kPathSeparator + "Wins3.html", ENOENT, FileCause::kNotFound},
  };
  for (const auto& c : refused) {
    const FileResult<OutputFile> created = CreateOutputFile(c.path);
    ASSERT_FALSE(created.ok()) << c.path;
    EXPECT_EQ(created.error().error(), c.error) << c.path;
    EXPECT_EQ(created.error().cause(), c.cause) << c.path;
  }
  EXPECT_EQ(EntriesIn(dir.path()), 1);

  FileResult<OutputFile> created = CreateOutputFile(testing::NullDevice());
  ASSERT_TRUE(created.ok());
  EXPECT_TRUE(created.value().temporary.empty());
  std::fclose(created.value().file);

  // A folder that takes the report's name while it is written keeps that name.
  const std::string late = dir / "Late.html";
  created = CreateOutputFile(late);
  ASSERT_TRUE(created.ok());
  std::fclose(created.value().file);
  ASSERT_TRUE(testing::MakeFolder(late));
  EXPECT_EQ(ReplaceWithFile(created.value().temporary, late).error(), EISDIR);
  EXPECT_TRUE(testing::IsDirectory(late));
  EXPECT_TRUE(testing::FileExists(created.value().temporary));
}

// A template is made only where nothing has its name; a dangling link is not followed.
TEST(CreateNewOutputFileTest, MakesAFileOnlyWhereNothingHasItsName) {
  TempDir dir;
  const FileResult<std::FILE*> created = CreateNewOutputFile(dir / "zoneinfo.txt");
  ASSERT_TRUE(created.ok());
  std::fclose(created.value());
  const FileResult<std::FILE*> again = CreateNewOutputFile(dir / "zoneinfo.txt");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().error(), EEXIST);
}

TEST(CreateNewOutputFileTest, DoesNotFollowADanglingLink) {
  ZS_SKIP_UNLESS_POSIX("symbolic links");
  TempDir dir;
  ASSERT_TRUE(testing::MakeLink("elsewhere.ini", dir / "tallyhawk.ini"));
  EXPECT_FALSE(CreateNewOutputFile(dir / "tallyhawk.ini").ok());
  EXPECT_FALSE(testing::FileExists(dir / "elsewhere.ini"));
}

// Moments before 1970, and moments whose local time falls before it, have every field whole,
// as the system's own years after 1970 have: never a negative hour or day. The moments are in
// winter, where only the standard offset applies on every system.
TEST(LocalTimeOfTest, MomentsBefore1970HaveWholeFields) {
  const struct {
    const char* zone;
    int64_t seconds;
    int year, month, day, hour, minute, second, weekday, day_of_year;
  } cases[] = {
      {"UTC0", -1, 1969, 12, 31, 23, 59, 59, 3, 364},
      {"EST5EDT", -1, 1969, 12, 31, 18, 59, 59, 3, 364},
      {"EST5EDT", 3600, 1969, 12, 31, 20, 0, 0, 3, 364},
      {"CET-1CEST", -3601, 1969, 12, 31, 23, 59, 59, 3, 364},
      {"CET-1CEST", -1, 1970, 1, 1, 0, 59, 59, 4, 0},
      {"UTC0", -2208988800, 1900, 1, 1, 0, 0, 0, 1, 0},
      {"EST5EDT", -2208988800, 1899, 12, 31, 19, 0, 0, 0, 364},
      {"CET-1CEST", -2203891200, 1900, 3, 1, 1, 0, 0, 4, 59},
      {"EST5EDT", -630720000, 1950, 1, 5, 19, 0, 0, 4, 4},
  };
  testing::ScopedTimeZone zone("UTC0");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.seconds));
    zone.Set(c.zone);
    std::tm local{};
    ASSERT_TRUE(LocalTimeOf(c.seconds, local));
    EXPECT_EQ(local.tm_year + 1900, c.year);
    EXPECT_EQ(local.tm_mon + 1, c.month);
    EXPECT_EQ(local.tm_mday, c.day);
    EXPECT_EQ(local.tm_hour, c.hour);
    EXPECT_EQ(local.tm_min, c.minute);
    EXPECT_EQ(local.tm_sec, c.second);
    EXPECT_EQ(local.tm_wday, c.weekday);
    EXPECT_EQ(local.tm_yday, c.day_of_year);
  }
}

}  // namespace
}  // namespace zs
