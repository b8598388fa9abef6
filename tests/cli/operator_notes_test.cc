// What tallyhawk tells the operator on standard error, beside a console trail that stays as it
// is: the file and the reason of a fatal error, settings and zone map lines that do nothing,
// damaged databases, a ScoreID that no record holds; and the pages' declared encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base/platform.h"
#include "core/db/records.h"
#include "tests/support/program.h"
#include "tests/support/tallyhawk_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

void WriteZone(const TempDir& dir, const std::string& settings) {
  PilotRecord pilot;
  pilot.UserID = 1;
  pilot.Name = NameText(std::string_view("Ann"));
  SquadRecord squad;
  squad.Name = NameText(std::string_view("Red"));
  WriteFile(dir / "user.dat", EncodePilotRecord(pilot));
  WriteFile(dir / "squad.dat", EncodeSquadRecord(squad));
  WriteFile(dir / "score.dat", EncodeScoreRecord(ScoreRecord{0, 3, 1, 5, 1, 100, 10}));
  WriteFile(dir / "tallyhawk.ini", settings);
}

testing::ProgramResult Tallyhawk(const TempDir& dir, const std::vector<std::string>& args) {
  testing::ProgramRun run;
  run.program = testing::TallyhawkPath();
  run.args = args;
  run.directory = dir.path();
  run.frozen_time = "@2001-07-01 14:05:09";
  return testing::RunProgram(run);
}

// The notes go to standard error alone: the log holds the console trail and nothing else, and
// neither mentions them.
void ExpectTrailUntouched(const TempDir& dir, const testing::ProgramResult& run) {
  EXPECT_EQ(run.output.find("tallyhawk: "), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "tallyhawk.log"), testing::WithCrLf(run.output));
  if (testing::FileExists(dir / "tallyhawk.err")) {
    EXPECT_EQ(ReadFile(dir / "tallyhawk.err").find("tallyhawk: "), std::string::npos);
  }
}

TEST(OperatorNotesTest, FatalErrorsNameTheFileAndTheReason) {
  struct Case {
    const char* what;
    std::string settings;
    std::vector<std::string> args;
    std::string errors;
  };
  const Case cases[] = {
      {"a missing database", "[General]\nDatUser=nothere.dat\n", {},
       "tallyhawk: nothere.dat: cannot open the user database: No such file or directory\n"},
      {"a folder where a database belongs", "[General]\nDatScore=.\n", {},
       "tallyhawk: .: cannot open the score database: not a regular file\n"},
      {"a missing output folder", "[Output]\nDirectory=missing\n", {},
       std::string("tallyhawk: missing") + kPathSeparator +
           "PilotStats3.html: cannot create the grouped page: No such file or directory\n"},
      {"a missing settings file named on the command line", "", {"-Fnope.ini"},
       "tallyhawk: nope.ini: cannot read the settings file: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteZone(dir, c.settings);
    const testing::ProgramResult run = Tallyhawk(dir, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, c.errors);
    ExpectTrailUntouched(dir, run);
  }
}

TEST(OperatorNotesTest, LinesThatDoNothingAreNamedOnce) {
  TempDir dir;
  WriteZone(dir,
            "\xEF\xBB\xBF// saved with a byte-order mark\n"
            "TopX=5\n"
            "[general]\nTopX=5\n"
            "[General]\nTopX = 10\ntopx=5\nTopX=-5\nTopX=10\nMinKills=+1\nScoreID=3\n"
            "[Output]\nHTML=no\nFooter=off\nText=1\nnonsense\n[Output]\nHTML=no\n");
  WriteFile(dir / "zones.txt", "3:\n3 Arena\n// a comment\n3:Arena\n");
  const testing::ProgramResult run = Tallyhawk(dir, {"-Zzones.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors,
            "tallyhawk: tallyhawk.ini:1: the file starts with a UTF-8 byte-order mark, which is "
            "read as part of the first line; save the file without one\n"
            "tallyhawk: tallyhawk.ini:1: no '=' in this line; it is ignored\n"
            "tallyhawk: tallyhawk.ini:2: key 'TopX' before any section is ignored\n"
            "tallyhawk: tallyhawk.ini:3: unknown section [general]; its keys are ignored (did you "
            "mean [General]?)\n"
            "tallyhawk: tallyhawk.ini:6: unknown key 'TopX ' in [General] is ignored (did you "
            "mean TopX?)\n"
            "tallyhawk: tallyhawk.ini:7: unknown key 'topx' in [General] is ignored (did you "
            "mean TopX?)\n"
            "tallyhawk: tallyhawk.ini:8: TopX=-5 is not a whole number from 0 to 4294967295; "
            "read as 4294967291\n"
            "tallyhawk: tallyhawk.ini:10: MinKills=+1 is not a whole number from 0 to "
            "4294967295; read as 1\n"
            "tallyhawk: tallyhawk.ini:13: HTML=no is not 0 or 1; read as on\n"
            "tallyhawk: tallyhawk.ini:14: Footer=off is not 0 or 1; read as on\n"
            "tallyhawk: tallyhawk.ini:16: no '=' in this line; it is ignored\n"
            "tallyhawk: tallyhawk.ini:18: HTML=no is not 0 or 1; read as on\n"
            "tallyhawk: zones.txt:1: no folder name after the score ID; it is no entry\n"
            "tallyhawk: zones.txt:2: no ':' or '=' in this line; it is no entry\n");
  ExpectTrailUntouched(dir, run);
}

TEST(OperatorNotesTest, DamagedDatabasesAndAnAbsentScoreIdAreNamed) {
  TempDir dir;
  WriteZone(dir, "[General]\nScoreID=42\n");
  WriteFile(dir / "score.dat", ReadFile(dir / "score.dat") + "tail");
  const testing::ProgramResult run = Tallyhawk(dir, {});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors,
            "tallyhawk: score.dat: 4 bytes after the last whole record are ignored\n"
            "tallyhawk: score.dat: no score record holds ScoreID 42; its lists will be empty\n");
  ExpectTrailUntouched(dir, run);
}

TEST(OperatorNotesTest, EncodingsThatBrowsersOrTheNamesDoNotFitAreNamed) {
  const std::string known = "(known: utf-8, windows-1252, ";
  struct Case {
    std::string output_keys;
    std::string pilot_name;
    std::string note;  // the first line on standard error; empty for none
  };
  const Case cases[] = {
      {"Charset=windows-1252\n", "M\xF6nxt\xF6n", ""},
      {"Charset=UTF-8\n", "M\xC3\xB6nxt\xC3\xB6n", ""},
      {"Charset=windows1252\n", "Ann",
       "tallyhawk: tallyhawk.ini:2: Charset=windows1252 is not an encoding browsers know; the "
       "pages declare it as it stands " + known},
      {"Charset=utf-8\n", "M\xF6nxt\xF6n",
       "tallyhawk: Charset=utf-8, but 1 pilot name (the first of UserID 1) is not UTF-8 and will "
       "show garbled; set Charset to the zone's 8-bit character set, such as windows-1252\n"},
      {"NameCharset=latin-1x\n", "Ann",
       "tallyhawk: tallyhawk.ini:2: NameCharset=latin-1x is not a character set names can be "
       "read in; read as windows-1252 " + known},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output_keys);
    TempDir dir;
    WriteZone(dir, "[Output]\n" + c.output_keys);
    PilotRecord pilot;
    pilot.UserID = 1;
    pilot.Name = NameText(std::string_view(c.pilot_name));
    WriteFile(dir / "user.dat", EncodePilotRecord(pilot));
    const testing::ProgramResult run = Tallyhawk(dir, {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors.substr(0, c.note.size()), c.note);
    EXPECT_EQ(run.errors.empty(), c.note.empty()) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), c.note.empty() ? 0 : 1);
    ExpectTrailUntouched(dir, run);
  }
}

TEST(OperatorNotesTest, CharsetAndViewportLinesOpenEveryPageHeadOnlyWhenSet) {
  const std::string settings = "[Output]\nText=1\nHTML=1\nHTMLGroup=1\n";
  const std::string charset_line =
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\r\n";
  const std::string viewport_line =
      "<META NAME=\"viewport\" CONTENT=\"width=device-width, initial-scale=1\">\r\n";
  struct Case {
    std::string keys;
    std::string inserted;  // right after <HEAD>
  };
  const Case cases[] = {
      {"Charset=\n", ""},
      {"Viewport=0\n", ""},
      {"Charset=windows-1252\n", charset_line},
      {"Viewport=1\n", viewport_line},
      {"Viewport=1\nCharset=windows-1252\n", charset_line + viewport_line},
  };
  // Pages in the output folder and in subfolders alike.
  for (const std::string layout : {"", "Directory=out\nUseSubDir=1\n"}) {
    SCOPED_TRACE(layout);
    auto write_zone = [&](const TempDir& dir, const std::string& keys) {
      WriteZone(dir, settings + layout + keys);
      if (!layout.empty()) std::filesystem::create_directory(dir / "out");
    };
    TempDir plain;
    write_zone(plain, "");
    ASSERT_EQ(Tallyhawk(plain, {}).status, 0);
    for (const Case& c : cases) {
      TempDir dir;
      write_zone(dir, c.keys);
      ASSERT_EQ(Tallyhawk(dir, {}).status, 0) << c.keys;
      size_t pages = 0;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(plain.path())) {
        const std::string name =
            std::filesystem::relative(entry.path(), plain.path()).string();
        if (!name.ends_with(".html") && !name.ends_with(".txt")) continue;
        const std::string page = ReadFile(plain / name);
        if (name.ends_with(".txt")) {
          EXPECT_EQ(ReadFile(dir / name), page) << c.keys << name;
          continue;
        }
        ++pages;
        const std::string head = "<HTML>\r\n\r\n<HEAD>\r\n";
        ASSERT_EQ(page.rfind(head, 0), 0u) << name;
        std::string expected = page;
        expected.insert(head.size(), c.inserted);
        EXPECT_EQ(ReadFile(dir / name), expected) << c.keys << name;
      }
      EXPECT_GE(pages, 3u);
    }
  }
}

}  // namespace
}  // namespace zs
