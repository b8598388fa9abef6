// What tallyhawk tells the operator on standard error, beside a console trail that stays as it
// is: the file and the reason of a fatal error, settings and zone map lines that do nothing,
// damaged databases, a ScoreID that no record holds; and the pages' declared encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/platform.h"
#include "core/db/records.h"
#include "tests/support/program.h"
#include "tests/support/system.h"
#include "tests/support/tallyhawk_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The caller supplies the whole settings file, so line numbers in the expected notes count from
// the first line of `settings`. The zone is as small as it can be: one pilot, one squad and one
// score record, under score ID 3.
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

// The folder the program runs in, as it names it: the system's own form, links resolved.
std::string RunFolder(const TempDir& dir) {
  // A scratch folder may be reached through a symbolic link, and the program then reports the
  // resolved path. Comparing with the unresolved one would fail although the note is right.
  return testing::OnPosixSystem() ? std::filesystem::canonical(dir.path()).string() : dir.path();
}

// `text` with each "{folder}" replaced by the run's folder.
std::string InRunFolder(std::string text, const TempDir& dir) {
  const std::string mark = "{folder}";
  // The search goes on from the start of the text just put in, so the loop ends only as long as
  // the folder's own path does not contain the mark.
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
    text.replace(at, mark.size(), RunFolder(dir));
  return text;
}

// The notes go to standard error alone: the log holds the console trail and nothing else, and
// neither mentions them.
void ExpectTrailUntouched(const TempDir& dir, const testing::ProgramResult& run) {
  // Each note starts with this prefix, so finding it in the console output would mean that a note
  // leaked into the trail.
  EXPECT_EQ(run.output.find("tallyhawk: "), std::string::npos);
  // The log has CR LF line ends where the console output has LF; apart from that the two must be
  // equal.
  EXPECT_EQ(ReadFile(dir / "tallyhawk.log"), testing::WithCrLf(run.output));
  // The file is not there after each run, so it is examined only if the run left one.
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
  // Each case stops the run at a different stage: the settings file, a database, or the first
  // report. For a missing Directory two lines are expected, one for the setting and one for the
  // page that could not be created, which by default is the grouped page of score ID 3.
  const Case cases[] = {
      {"a missing database", "[General]\nDatUser=nothere.dat\n", {},
       "tallyhawk: nothere.dat (in {folder}): cannot open the user database: No such file or "
       "directory\n"},
      {"a folder where a database belongs", "[General]\nDatScore=.\n", {},
       "tallyhawk: . (in {folder}): cannot open the score database: not a regular file\n"},
      {"a missing output folder", "[Output]\nDirectory=missing\n", {},
       std::string("tallyhawk: tallyhawk.ini: the output folder 'missing") + kPathSeparator +
           "' (Directory) does not exist in {folder}; no report can be written to it\n"
           "tallyhawk: missing" + kPathSeparator +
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
    EXPECT_EQ(run.errors, InRunFolder(c.errors, dir));
    ExpectTrailUntouched(dir, run);
  }
}

// A relative name is looked up from the folder the run starts in, whichever folder the settings
// file lies in; the note says which folder that was.
TEST(OperatorNotesTest, DatabasesAreLookedUpFromTheRunFolderNotTheSettingsFolder) {
  TempDir dir;
  ASSERT_TRUE(testing::MakeFolder(dir / "zone"));
  // WriteZone can only fill the top of a TempDir, so the zone is built in a second one and copied
  // into zone. The run folder itself must hold no database, or the lookup would succeed and prove
  // nothing.
  TempDir zone_files;
  WriteZone(zone_files, "[General]\nScoreID=3\n");
  for (const char* name : {"user.dat", "squad.dat", "score.dat", "tallyhawk.ini"})
    WriteFile(dir / ("zone" + std::string(1, kPathSeparator) + name), ReadFile(zone_files / name));
  const std::string settings = std::string("zone") + kPathSeparator + "tallyhawk.ini";
  const testing::ProgramResult run = Tallyhawk(dir, {"-F" + settings});
  EXPECT_EQ(run.status, 1);
  // The settings file was found and read, yet user.dat, which lies right beside it, is reported
  // missing from the run folder. It is the only one named because the run ends at the first
  // database it cannot open.
  EXPECT_EQ(run.errors, InRunFolder("tallyhawk: user.dat (in {folder}): cannot open the user "
                                    "database: No such file or directory\n",
                                    dir));
  ExpectTrailUntouched(dir, run);
}

// Builds little-endian UTF-16: the byte-order mark FF FE, then each character's byte followed by a
// zero byte, so "[G" becomes FF FE 5B 00 47 00. This is right for ASCII input only.
std::string Utf16(std::string_view text) {
  std::string wide = "\xFF\xFE";
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

// What a new operator gets wrong, each named on standard error; the run goes as it always did:
// the same exit status, the same trail, the zone map's entries read as before.
TEST(OperatorNotesTest, OperatorMistakesGetANote) {
  const std::string sep(1, kPathSeparator);
  struct Case {
    const char* what;
    std::string settings;
    std::string zone_map;  // empty: the template is written
    std::vector<std::string> args;
    // All of standard error; {folder} is the run's folder. Notes ending in ": " end there with
    // the system's reason, whose words differ from system to system.
    std::string notes;
    // Checking this folder shows how the map was really read, beyond what the note claims. Empty
    // skips the check.
    std::string subfolder = "";  // with UseSubDir: score ID 3's folder, which the run makes
    int status = 0;
    // Lets a case succeed that needs an unusual folder, such as one literally called "~".
    std::string made = "";    // a folder made before the run
  };
  // With subfolders on, the name a map entry gives to score ID 3 becomes visible as a folder on
  // disk.
  const std::string subdirs = "[Output]\nUseSubDir=1\n";
  // The notes go on with the line number, so each case adds "1: ...", "2: ..." and so on.
  const std::string map = "tallyhawk: zoneinfo.txt:";
  const std::string plain_ends = "; save the file with LF or CR LF line ends\n";
  // The notes must match the run's real behaviour. With a byte-order mark the first map line reads
  // as score ID 0, so score ID 3 has no name and its reports go to folder 3. For a score ID named
  // twice the first entry counts, so the folder is Arena and not Other. A blank after the colon
  // belongs to the name, hence the folder " Arena". Most mistakes leave the exit status at 0; it
  // is 1 where a file or folder the run needs cannot be used.
  const Case cases[] = {
      {"zone map saved with a byte-order mark", subdirs, "\xEF\xBB\xBF" "3:Arena\r\n", {},
       map + "1: the file starts with a UTF-8 byte-order mark, which is read as part of the "
             "first line (its entry is read for score ID 0); save the file without one\n",
       "3"},
      // Without subfolders: Windows has no folder names with a CR.
      {"zone map with CR CR LF line ends", "", "3:Arena\r\r\n", {},
       map + "1: the folder name 'Arena\\r' ends in a CR (a CR CR LF line end), which is part "
             "of the folder's name" + plain_ends},
      {"zone map with CR line ends", subdirs, "1:One\r3:Arena\r", {},
       map + "1: a CR without LF inside the line is read as part of it, as in a file whose "
             "lines end in CR alone: the folder name is 'One\\r3:Arena\\r'" + plain_ends,
       "3"},
      // Score ID 7 has no scores, so no folder: Windows drops blanks at the end of a name.
      {"blanks around a folder name", subdirs, "3: Arena\n7: Seven \n", {},
       map + "1: the folder name ' Arena' begins with a blank, which is part of the folder's "
             "name\n" +
           map + "2: the folder name ' Seven ' begins and ends with a blank, which is part of "
                 "the folder's name\n",
       " Arena"},
      {"folder name before the score ID", subdirs, "Arena:3\n=Base\n", {},
       map + "1: 'Arena' is no score ID before ':'; the entry is read for score ID 0 (did you "
             "mean 3:Arena?)\n" +
           map + "2: no score ID before '='; the entry is read for score ID 0\n" + map +
           "2: score ID 0 has an entry on line 1 already; this one is ignored\n",
       "3"},
      {"a score ID twice", subdirs, "3:Arena\n7:Seven\n3=Other\n", {},
       map + "3: score ID 3 has an entry on line 1 already; this one is ignored\n", "Arena"},
      {"settings with CR CR LF line ends", "[Output]\r\r\nHTML=1\r\r\n", "", {},
       "tallyhawk: tallyhawk.ini:1: the line ends in a CR that is read as part of it (a CR CR "
       "LF line end)" + plain_ends +
           "tallyhawk: tallyhawk.ini:1: unknown section [Output]\\r; its keys are ignored (did "
           "you mean [Output]?)\n"},
      {"settings with CR line ends", "[Output]\rHTML=1\r", "", {},
       "tallyhawk: tallyhawk.ini:1: a CR without LF inside the line: the file's lines end in CR "
       "alone and are read as one" + plain_ends +
           "tallyhawk: tallyhawk.ini:1: unknown section [Output]\\rHTML=1\\r; its keys are "
           "ignored\n"},
      {"settings saved as UTF-16", Utf16("[General]\r\nTopX=5\r\n[Output]\r\nHTML=1\r\n"), "",
       {},
       "tallyhawk: tallyhawk.ini:1: the file looks like UTF-16 text, in which no line reads as a "
       "setting; save it as 8-bit text (ANSI, or UTF-8 without a byte-order mark)\n"},
      {"misspelt section and key", "[Ouptut]\nHTML=1\n[Output]\nDirectroy=.\nFooterr=0\n", "",
       {},
       "tallyhawk: tallyhawk.ini:1: unknown section [Ouptut]; its keys are ignored (did you mean "
       "[Output]?)\n"
       "tallyhawk: tallyhawk.ini:4: unknown key 'Directroy' in [Output] is ignored (did you mean "
       "Directory?)\n"
       "tallyhawk: tallyhawk.ini:5: unknown key 'Footerr' in [Output] is ignored (did you mean "
       "Footer?)\n"},
      {"a key far from any", "[Output]\nColours=1\n", "", {},
       "tallyhawk: tallyhawk.ini:2: unknown key 'Colours' in [Output] is ignored\n"},
      {"a GNU-style switch", "", "", {"--quiet"},
       "tallyhawk: --quiet: unknown switch; it is ignored (did you mean -quiet?)\n"},
      {"switches in the wrong case", "", "", {"-Veryquiet", "-zzones.txt"},
       "tallyhawk: -Veryquiet: unknown switch; it is ignored (did you mean -veryquiet?)\n"
       "tallyhawk: -zzones.txt: unknown switch; it is ignored (did you mean -Zzones.txt?)\n"},
      {"a file name apart from its switch", "", "", {"-F", "tallyhawk.ini"},
       "tallyhawk: -F: no file name after -F, so the settings file's name is empty; the name "
       "goes right after the letter (did you mean -Ftallyhawk.ini?)\n"
       "tallyhawk: : cannot read the settings file: No such file or directory\n",
       "", 1},
      {"an argument that is no switch", "", "", {"quiet"},
       "tallyhawk: 'quiet' is no switch (those begin with '-' or '/'); it is ignored\n"},
      {"a missing output folder with subfolders",
       "[Output]\nDirectory=missing\nUseSubDir=1\n", "", {},
       "tallyhawk: tallyhawk.ini: the output folder 'missing" + sep +
           "' (Directory) does not exist in {folder}; no report can be written to it\n"
           "tallyhawk: missing" + sep + "3" + sep + ": cannot make the folder of score ID 3: ",
       "", 1},
      {"an absolute output folder that is missing",
       "[Output]\nDirectory={folder}" + sep + "gone\n", "", {},
       "tallyhawk: tallyhawk.ini: the output folder '{folder}" + sep + "gone" + sep +
           "' (Directory) does not exist; no report can be written to it\n"
           "tallyhawk: {folder}" + sep + "gone" + sep +
           "PilotStats3.html: cannot create the grouped page: No such file or directory\n",
       "", 1},
      {"a control byte in a folder name", "[Output]\nDirectory=out\x1B[2J\n", "", {},
       "tallyhawk: tallyhawk.ini: the output folder 'out\\x1B[2J" + sep +
           "' (Directory) does not exist in {folder}; no report can be written to it\n"
           "tallyhawk: out\\x1B[2J" + sep + "PilotStats3.html: cannot create the grouped page: ",
       "", 1},
      {"the home folder in a path", "[Output]\nDirectory=~" + sep + "stats\n", "", {},
       "tallyhawk: tallyhawk.ini:2: Directory=~" + sep + "stats is taken as it stands: '~' is "
           "a folder name here, not the home folder; write the whole path\n",
       "", 0, "~" + sep + "stats"},
      {"a variable in a path", "[General]\nDatUser=$HOME/user.dat\n", "", {},
       "tallyhawk: tallyhawk.ini:2: DatUser=$HOME/user.dat is taken as it stands: $HOME is not "
       "replaced by its value; write the whole path\n"
       "tallyhawk: $HOME/user.dat (in {folder}): cannot open the user database: No such file or "
       "directory\n",
       "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // The settings go through the same replacement as the notes, because one case sets Directory
    // to an absolute path below the run's folder.
    WriteZone(dir, InRunFolder(c.settings, dir));
    if (!c.zone_map.empty()) WriteFile(dir / "zoneinfo.txt", c.zone_map);
    if (!c.made.empty()) {
      // create_directories is needed for a path of two levels, as with "~" and stats below it.
      ASSERT_TRUE(std::filesystem::create_directories(dir / c.made));
    }
    const testing::ProgramResult run = Tallyhawk(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    const std::string notes = InRunFolder(c.notes, dir);
    // Such an expectation stops before the system's own words, so only the part up to there is
    // compared. The count of line ends then makes sure that nothing follows the reason: the
    // unfinished last line has no line end in `notes` but has one in the real output, hence the +
    // 1. With one complete note before it, two line ends are expected.
    if (notes.ends_with(": ")) {
      EXPECT_EQ(run.errors.substr(0, notes.size()), notes);
      EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'),
                std::count(notes.begin(), notes.end(), '\n') + 1)
          << run.errors;
    } else {
      EXPECT_EQ(run.errors, notes);
    }
    ExpectTrailUntouched(dir, run);
    if (!c.subfolder.empty()) {
      // Inside a subfolder the page's name carries no score ID, since the folder already tells
      // which one it is.
      EXPECT_TRUE(FileExists(dir / (c.subfolder + kPathSeparator + "PilotStats.html")));
    }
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
  // The notes follow the order of the lines, the settings file before the zone map. TopX=-5 wraps
  // around in 32 bits: 4294967296 - 5 = 4294967291. In "TopX = 10" the blank before '=' belongs to
  // the key, which is why the key is unknown.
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
  // The only score record is under score ID 3, so asking for 42 finds nothing. That is a note and
  // not a fatal error, and the exit status stays 0.
  WriteZone(dir, "[General]\nScoreID=42\n");
  // Four bytes are too few for another record. The whole record in front of them must still be
  // read, and the note gives the number of bytes left over.
  WriteFile(dir / "score.dat", ReadFile(dir / "score.dat") + "tail");
  const testing::ProgramResult run = Tallyhawk(dir, {});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors,
            "tallyhawk: score.dat: 4 bytes after the last whole record are ignored\n"
            "tallyhawk: score.dat: no score record holds ScoreID 42; its lists will be empty\n");
  ExpectTrailUntouched(dir, run);
}

TEST(OperatorNotesTest, EncodingsThatBrowsersOrTheNamesDoNotFitAreNamed) {
  // Just the start of the list of known sets is expected, so adding a set at its end does not
  // break the test.
  const std::string known = "(known: utf-8, windows-1252, ";
  struct Case {
    std::string output_keys;
    std::string pilot_name;
    std::string note;  // the first line on standard error; empty for none
  };
  // The byte F6 is a letter in windows-1252 but not valid UTF-8 on its own, while C3 B6 is the
  // same letter in UTF-8. So the first two rows pair a name with a fitting Charset and stay
  // silent, and the fourth pairs the 8-bit name with utf-8 and is noted.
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
    // Replaces the user.dat that WriteZone has just written, so that the pilot bears this case's
    // name.
    WriteFile(dir / "user.dat", EncodePilotRecord(pilot));
    const testing::ProgramResult run = Tallyhawk(dir, {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors.substr(0, c.note.size()), c.note);
    // Comparing the prefix proves nothing when no note is expected, since an empty prefix matches
    // any output. This line covers that case, and the next one allows a single note at most.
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
    std::string note = "";  // on standard error, after "tallyhawk.ini:LINE: "; empty for none
  };
  // The fifth row sets Viewport before Charset but expects the charset line first: the order in
  // the page is fixed and does not follow the settings.
  const Case cases[] = {
      {"Charset=\n", ""},
      {"Viewport=0\n", ""},
      {"Charset=windows-1252\n", charset_line},
      {"Viewport=1\n", viewport_line},
      {"Viewport=1\nCharset=windows-1252\n", charset_line + viewport_line},
      // A switch is on unless its value starts with 0; a value other than 0 or 1 is named.
      {"Viewport=yes\n", viewport_line, "Viewport=yes is not 0 or 1; read as on"},
      {"Viewport=0ff\n", "", "Viewport=0ff is not 0 or 1; read as off"},
  };
  // Pages in the output folder and in subfolders alike.
  for (const std::string layout : {"", "Directory=out\nUseSubDir=1\n"}) {
    SCOPED_TRACE(layout);
    auto write_zone = [&](const TempDir& dir, const std::string& keys) {
      WriteZone(dir, settings + layout + keys);
      // The folder has to exist before the run, which makes the subfolders but not the folder that
      // Directory names.
      if (!layout.empty()) std::filesystem::create_directory(dir / "out");
    };
    // The reference run for this layout, with neither key set. The pages of each case are compared
    // with its pages.
    TempDir plain;
    write_zone(plain, "");
    ASSERT_EQ(Tallyhawk(plain, {}).status, 0);
    for (const Case& c : cases) {
      TempDir dir;
      write_zone(dir, c.keys);
      const testing::ProgramResult run = Tallyhawk(dir, {});
      ASSERT_EQ(run.status, 0) << c.keys;
      const std::string ini = ReadFile(dir / "tallyhawk.ini");
      // The keys are the last lines of the file, so the first of them is at the total number of
      // lines, minus the lines of the keys, plus 1. With the four lines of `settings` and one key
      // that is 5 - 1 + 1 = 5; the two layout lines move it to 7.
      const size_t key_line = std::count(ini.begin(), ini.end(), '\n') -
                              std::count(c.keys.begin(), c.keys.end(), '\n') + 1;
      EXPECT_EQ(run.errors, c.note.empty() ? ""
                                           : "tallyhawk: tallyhawk.ini:" +
                                                 std::to_string(key_line) + ": " + c.note + "\n")
          << c.keys;
      size_t pages = 0;
      // The names come from the reference run, so a page that is absent in the case's folder is
      // noticed as well: its contents do not match.
      for (const auto& entry : std::filesystem::recursive_directory_iterator(plain.path())) {
        const std::string name =
            std::filesystem::relative(entry.path(), plain.path()).string();
        if (!name.ends_with(".html") && !name.ends_with(".txt")) continue;
        const std::string page = ReadFile(plain / name);
        // Text files have no head to add to and must stay exactly as they were.
        if (name.ends_with(".txt")) {
          EXPECT_EQ(ReadFile(dir / name), page) << c.keys << name;
          continue;
        }
        ++pages;
        const std::string head = "<HTML>\r\n\r\n<HEAD>\r\n";
        // Confirms that the page starts with this text. The insertion below counts from the start
        // of the page, so with any other beginning it would put the lines in the wrong place.
        ASSERT_EQ(page.rfind(head, 0), 0u) << name;
        std::string expected = page;
        // Building the expected page from the reference one checks two things at once: the lines
        // stand right after the opening of the head, and the rest of the page is unchanged.
        expected.insert(head.size(), c.inserted);
        EXPECT_EQ(ReadFile(dir / name), expected) << c.keys << name;
      }
      // Guards against a loop that met no pages and therefore checked nothing.
      EXPECT_GE(pages, 3u);
    }
  }
}

}  // namespace
}  // namespace zs
