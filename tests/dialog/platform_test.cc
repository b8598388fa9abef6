/*
 * Runs the dialog's file and folder operations against real files, folders and links made in a
 * temporary folder, and compares the bytes read or the cause of a failure. The fixture's tests get
 * a DatFile or a TextFile through SystemDialogFiles, while the later ones call EnterFolderOf,
 * PickerFolder and FolderAlias directly. The current folder belongs to the whole process, so the
 * tests that depend on it hold a ScopedCurrentDirectory. Cases that need POSIX features, such as
 * links, permission bits or /proc, are skipped or left out elsewhere.
 */
#include "dialog/platform.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/platform.h"
#include "core/base/text_file.h"
#include "tests/support/scoped_state.h"
#include "tests/support/system.h"
#include "tests/support/temp_dir.h"

namespace zs::dialog {
namespace {

using testing::TempDir;
using testing::WriteFile;

class SystemDialogFilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  SystemDialogFiles files;
};

TEST_F(SystemDialogFilesTest, ARegularFileIsMeasuredReadInPiecesAndRewound) {
  ZS_SKIP_UNLESS_POSIX("symbolic links");
  WriteFile(dir / "data.dat", "abcdefghij");
  // The link's target is relative, and the system resolves it from the folder that holds the link,
  // not from the current folder.
  std::filesystem::create_symlink("data.dat", dir / "link.dat");
  FileResult<std::unique_ptr<DatFile>> opened = files.OpenForReading(dir / "link.dat");
  ASSERT_TRUE(opened.ok());
  DatFile* file = opened.value().get();
  EXPECT_EQ(file->Length(), 10u);
  char buffer[8] = {};
  EXPECT_EQ(file->Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  // Four of the ten bytes are consumed, so a request for 8 gets the 6 that are left. A short count
  // is no failure.
  EXPECT_EQ(file->Read(buffer, 8), 6u);
  EXPECT_EQ(std::string(buffer, 6), "efghij");
  // A count of 0 can mean the end of the file or a failed read. Only ReadFailure tells them apart,
  // so it is checked right after.
  EXPECT_EQ(file->Read(buffer, 8), 0u);
  EXPECT_EQ(file->ReadFailure(), FileCause::kNone);
  // The path is the one that was asked for, not the target of the link.
  EXPECT_EQ(file->Path(), dir / "link.dat");
  file->SeekToStart();
  EXPECT_EQ(file->Read(buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, 2), "ab");
}

// A file read in halves at once: the second handle starts where it is set and keeps a position
// of its own.
TEST_F(SystemDialogFilesTest, AnotherHandleReadsFromWhereItWasSetWithAPositionOfItsOwn) {
  WriteFile(dir / "data.dat", "abcdefghij");
  FileResult<std::unique_ptr<DatFile>> opened = files.OpenForReading(dir / "data.dat");
  ASSERT_TRUE(opened.ok());
  DatFile* file = opened.value().get();
  char buffer[8] = {};
  EXPECT_EQ(file->Read(buffer, 2), 2u);
  std::unique_ptr<DatFile> again = file->OpenAgainAt(6);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Path(), file->Path());
  EXPECT_EQ(again->Length(), 10u);
  // From offset 6 of 10 only 4 bytes are left, though Length still gives the size of the whole
  // file.
  EXPECT_EQ(again->Read(buffer, 8), 4u);
  EXPECT_EQ(std::string(buffer, 4), "ghij");
  EXPECT_EQ(again->ReadFailure(), FileCause::kNone);
  // The first handle is still at offset 2 although the second has read to the end. If the two
  // shared one offset, as duplicated descriptors do, this read would return 0 bytes.
  EXPECT_EQ(file->Read(buffer, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), "cde");
}

// The zone server may put a new database in the old one's place while it is read: the second
// half must come from the file the first half is read from.
TEST_F(SystemDialogFilesTest, AnotherHandleIsOnTheFileOpenedNotOnWhatItsPathNamesNow) {
  ZS_SKIP_UNLESS_POSIX("replacing a file that is open");
  WriteFile(dir / "data.dat", "abcdefghij");
  FileResult<std::unique_ptr<DatFile>> opened = files.OpenForReading(dir / "data.dat");
  ASSERT_TRUE(opened.ok());
  // The replacement has the same length but digits for letters, so the contents alone show which
  // of the two files is read.
  WriteFile(dir / "new.dat", "0123456789");
  // On POSIX systems rename puts the new file under the old name, while a handle already open
  // stays on the old file.
  std::filesystem::rename(dir / "new.dat", dir / "data.dat");
  std::unique_ptr<DatFile> again = opened.value()->OpenAgainAt(5);
  ASSERT_NE(again, nullptr);
  char buffer[8] = {};
  EXPECT_EQ(again->Read(buffer, 8), 5u);
  EXPECT_EQ(std::string(buffer, 5), "fghij");
}

// A process's memory is a regular file that measures 0 bytes, and its start, where nothing is
// mapped, fails to read with the device's own error: no end of the file.
TEST_F(SystemDialogFilesTest, AReadThatFailsTellsItsCause) {
  ZS_SKIP_UNLESS_POSIX("/proc");
  FileResult<std::unique_ptr<DatFile>> opened = files.OpenForReading("/proc/self/mem");
  // Whether this file opens depends on the system's restrictions, and a refusal says nothing about
  // failing reads.
  if (!opened.ok()) GTEST_SKIP() << "/proc/self/mem does not open here: " << opened.error().Text();
  DatFile* file = opened.value().get();
  EXPECT_EQ(file->Length(), 0u);
  char buffer[8];
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(file->ReadFailure(), FileCause::kDeviceFailure);
}

// A folder or a device is access denied on every system, as opening a folder as a file is on
// Windows; FIFOs, sockets and links are for the systems that have them.
TEST_F(SystemDialogFilesTest, OnlyRegularFilesOpenForReading) {
  WriteFile(dir / "data.dat", "x");
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    const char* name;
    std::string path;
    FileCause cause;
  };
  // In the last two cases the path itself is at fault: a regular file stands where a folder is
  // needed, or a name of 300 characters exceeds the 255 that common file systems allow.
  std::vector<Case> cases = {
      {"missing file", dir / "missing.dat", FileCause::kNotFound},
      {"folder", dir / "folder", FileCause::kAccessDenied},
      {"device", testing::NullDevice(), FileCause::kAccessDenied},
      {"path through a regular file", dir / "data.dat" + kPathSeparator + "inner.dat",
       FileCause::kBadPath},
      {"name too long", dir / std::string(300, 'n'), FileCause::kBadPath},
  };
  if (testing::OnPosixSystem()) {
    // Nobody writes to the FIFO: an open that waits for a writer would hang here.
    ASSERT_TRUE(testing::MakeFifo(dir / "fifo"));
    // The link names itself, so following it does not end and the system gives up with an error.
    std::filesystem::create_symlink("loop", dir / "loop");
    ASSERT_TRUE(testing::MakeSocket(dir / "socket"));
    cases.push_back({"FIFO", dir / "fifo", FileCause::kAccessDenied});
    // which open() itself refuses
    cases.push_back({"socket", dir / "socket", FileCause::kAccessDenied});
    cases.push_back({"link to itself", dir / "loop", FileCause::kBadPath});
  }
  for (const auto& c : cases) {
    const FileResult<std::unique_ptr<DatFile>> opened = files.OpenForReading(c.path);
    // Stops here if the file did open, because the next line asks the result for an error.
    ASSERT_FALSE(opened.ok()) << c.name;
    EXPECT_EQ(opened.error().cause(), c.cause) << c.name;
  }
}

TEST_F(SystemDialogFilesTest, TextFileThatCannotBeCreatedGivesItsCause) {
  WriteFile(dir / "data.dat", "x");
  std::filesystem::create_directory(dir / "Usage.txt");
  const struct {
    const char* name;
    std::string path;
    FileCause cause;
  } cases[] = {
      {"folder in the way", dir / "Usage.txt", FileCause::kAccessDenied},
      {"missing folder", dir / "missing/Usage.txt", FileCause::kNotFound},
      {"path through a regular file", dir / "data.dat/Usage.txt", FileCause::kBadPath},
  };
  for (const auto& c : cases) {
    // A new TextFile for each case, so that IsOpen speaks of this call and not of an earlier one.
    TextFile file;
    EXPECT_EQ(files.CreateText(c.path, file).cause(), c.cause) << c.name;
    EXPECT_FALSE(file.IsOpen()) << c.name;
  }
}

TEST_F(SystemDialogFilesTest, TextFileInAReadOnlyFolderIsAccessDenied) {
  ZS_SKIP_UNLESS_POSIX("permission bits");
  const std::string folder = dir / "locked";
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms(0555));
  // The superuser is not held back by permission bits, so mode 0555 would refuse nothing and the
  // test would fail without cause.
  if (access(folder.c_str(), W_OK) == 0)
    GTEST_SKIP() << "the folder stays writable for this user (root): nothing to refuse";
  TextFile file;
  EXPECT_EQ(files.CreateText(folder + "/TopPts.txt", file).cause(), FileCause::kAccessDenied);
}

TEST(EnterFolderOfTest, EntersTheFolderOfAPathAndStaysForABareName) {
  TempDir dir;
  const std::filesystem::path start = std::filesystem::current_path();
  // Declared after dir and so destroyed before it: what the guard does at the end of the scope
  // happens while the temporary folder's object still exists.
  testing::ScopedCurrentDirectory back{start.string()};
  std::filesystem::create_directory(dir / "zone");
  EXPECT_TRUE(EnterFolderOf("score.dat"));
  EXPECT_EQ(std::filesystem::current_path(), start);
  // The folder does not exist, and the failed call must leave the current folder as it was.
  EXPECT_FALSE(EnterFolderOf(dir / "gone/score.dat"));
  EXPECT_EQ(std::filesystem::current_path(), start);
  EXPECT_TRUE(EnterFolderOf(dir / "zone/score.dat"));
  // Compares the folders themselves and not their spelling, since the path to the temporary folder
  // may lead through a link.
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), dir / "zone"));
}

TEST(PickerFolderTest, IsTheFolderOfTheFieldsFileElseTheCurrentFolder) {
  TempDir dir;
  const std::string zone = dir / "zone";
  const std::string other = dir / "other";
  std::filesystem::create_directory(zone);
  std::filesystem::create_directory(other);
  WriteFile(zone + "/user.dat", "");
  WriteFile(other + "/score.dat", "");
  testing::ScopedCurrentDirectory here{zone};
  // Only a path that names an existing file leads to that file's folder. For other +
  // "/missing.dat" the folder exists, yet the answer is the current folder, zone.
  const struct {
    std::string path;
    std::string folder;
  } cases[] = {
      {"user.dat", zone},
      {"./user.dat", zone},
      {other + "/score.dat", other},
      {"../other/score.dat", other},
      {"missing.dat", zone},
      {other + "/missing.dat", zone},
      {other, zone},  // a folder is no file
      {"", zone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string folder = PickerFolder(c.path);
    EXPECT_TRUE(std::filesystem::path(folder).is_absolute()) << folder;
    EXPECT_TRUE(std::filesystem::equivalent(folder, c.folder)) << folder;
    // A result such as "zone/." would pass as equivalent, but its last part is "." and not "zone".
    EXPECT_EQ(std::filesystem::path(folder).filename(), std::filesystem::path(c.folder).filename())
        << "no \".\" or \"..\" left: " << folder;
  }
}

TEST(FolderAliasTest, NamesAFolderOfAnyBytesInAsciiAndLeadsBackToIt) {
  ZS_SKIP_UNLESS_POSIX("folder names of any bytes");
  TempDir dir;
  const std::string folder = dir / "caf\xe9";
  std::filesystem::create_directory(folder);
  WriteFile(folder + "/user.dat", "x");
  FolderAlias alias(folder);
  const std::string& name = alias.name();
  EXPECT_NE(name, folder);
  // The cast matters where char is signed: byte 0xe9 would be negative there and pass as less than
  // 0x80.
  EXPECT_TRUE(std::all_of(name.begin(), name.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      << name;
  EXPECT_TRUE(std::filesystem::equivalent(name, folder));
  EXPECT_EQ(testing::ReadFile(name + "/user.dat"), "x");

  // Resolve swaps the alias for the folder only where the alias is a whole part of the path, so
  // name + "0" stays as it is. The "sub" folder is not created, so a path need not exist to be
  // resolved.
  const struct {
    std::string picked;
    std::string resolved;
  } cases[] = {
      {name + "/user.dat", folder + "/user.dat"},
      {name + "/sub/squad.dat", folder + "/sub/squad.dat"},
      {name + "0/user.dat", name + "0/user.dat"},  // another descriptor's alias
      {dir / "user.dat", dir / "user.dat"},
  };
  for (const auto& c : cases) EXPECT_EQ(alias.Resolve(c.picked), c.resolved) << c.picked;
}

}  // namespace
}  // namespace zs::dialog
