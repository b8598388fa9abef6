// The index page of a run ([Output] Index and Title), end to end: the built tallyhawk on a small
// zone in a scratch folder with the clock frozen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/base/platform.h"
#include "core/db/records.h"
#include "tests/support/program.h"
#include "tests/support/tallyhawk_texts.h"
#include "tests/support/system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

using testing::FileExists;
using testing::PercentDecoded;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Two pilots with scores under score IDs 3 and 7; one pilot list and one squad list.
void WriteZone(const TempDir& dir, const std::string& output) {
  // A database file here is simply its encoded records joined end to end, with no header or
  // separator, so appending to one string is enough to build it.
  std::string users;
  for (uint32_t id : {1u, 2u}) {
    PilotRecord pilot;
    pilot.UserID = id;
    pilot.Name = NameText("pilot" + std::to_string(id));
    users += EncodePilotRecord(pilot);
  }
  // None of these records sets SquadID, so the squad and both pilots keep the same struct's
  // default and nothing else links them.
  SquadRecord squad;
  squad.Name = NameText(std::string_view("Red"));
  WriteFile(dir / "user.dat", users);
  WriteFile(dir / "squad.dat", EncodeSquadRecord(squad));
  // Each score ID gets one pilot: score ID 3 holds user 1 with 5 kills and 1 death, score ID 7
  // holds user 2 with 9 kills and 2 deaths. Two score IDs are needed to see one that zoneinfo.txt
  // names next to one it leaves out.
  WriteFile(dir / "score.dat", EncodeScoreRecord(ScoreRecord{0, 3, 1, 5, 1, 100, 10}) +
                                   EncodeScoreRecord(ScoreRecord{1, 7, 2, 9, 2, 300, 0}));
  // The caller's lines go last so that they fall under [Output]. A caller may also open a further
  // section at their end, as the case without reports does with [Usage], without disturbing the
  // keys above.
  WriteFile(dir / "tallyhawk.ini",
            "[General]\nMinKills=0\n"
            "[User]\nDoTotalPoints=0\nDoFlagPoints=0\nDoKillPoints=0\nDoAvgKill=0\n"
            "DoLosses=0\nDoRatio=0\nDoRating=0\n"
            "[Squad]\nMinMembers=0\nDoTotalPoints=0\nDoAvgPoints=0\nDoAvgKill=0\n"
            "DoLosses=0\nDoRatio=0\nDoRating=0\nDoMembers=0\n"
            "[Output]\n" +
                output);
}

// The run starts inside the scratch folder, so relative names such as user.dat and Directory=out
// resolve there. The frozen clock lets the files of two runs be compared byte for byte.
testing::ProgramResult Tallyhawk(const TempDir& dir) {
  testing::ProgramRun run;
  run.program = testing::TallyhawkPath();
  run.directory = dir.path();
  run.frozen_time = "@2001-07-01 14:05:09";
  return testing::RunProgram(run);
}

// The hrefs of the page's links, in order.
std::vector<std::string> Hrefs(const std::string& page) {
  std::vector<std::string> hrefs;
  // The 9 added below is the length of the searched text up to and including its quote. For a link
  // to Usage.html found at 0, the name starts at 9, the closing quote is at 19, and the 10
  // characters between them are kept.
  for (size_t at = page.find("<a href=\""); at != std::string::npos;
       at = page.find("<a href=\"", at + 1)) {
    const size_t start = at + 9;
    hrefs.push_back(page.substr(start, page.find('"', start) - start));
  }
  return hrefs;
}

// Every file below `root` that the run wrote besides the index, as relative paths with "/".
std::set<std::string> ReportsBelow(const std::string& root) {
  namespace fs = std::filesystem;
  // Names are compared as whole relative paths, so these are skipped only directly in `root`. An
  // index.html inside a subfolder would count as a report and show up as a file that nothing
  // links.
  const std::set<std::string> not_reports = {"user.dat",      "squad.dat",    "score.dat",
                                             "tallyhawk.ini", "zoneinfo.txt", "tallyhawk.log",
                                             "index.html"};
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (!not_reports.contains(name)) files.insert(name);
  }
  return files;
}

TEST(IndexPageRunTest, LinksEveryReportOfTheRunWhereverDirectoryAndUseSubDirPutThem) {
  // The table below holds this folder's path, so one folder serves all cases and has to be emptied
  // after each of them.
  TempDir elsewhere;
  const std::string sep(1, kPathSeparator);
  const struct {
    std::string name;
    std::string output;  // [Output] lines
    std::string map;
    std::string root;  // the output folder, "" for the run's own
    // Spelled as the page spells them, percent-encoding included, because the full comparison
    // further down works on decoded names and would not notice a wrong encoding.
    std::vector<std::string> some_hrefs;
    // Separated by '|' and listed in the order the page must show them.
    std::string headings;
    std::string title = "Zone statistics";  // as the page shows it
    // Windows reads the program's paths in its ANSI code page, UTF-8 under the Wine that runs
    // these tests: bytes that are not UTF-8 name no folder there.
    bool posix_only = false;
  } cases[] = {
      {"reports beside the index", "Index=1\n", "3:My Zone\n", "",
       {"PilotStats3.html", "SquadStats7.html", "Usage.html"},
       "<h2>My Zone</h2>|<h2>Score ID 7</h2>|<h2>Usage</h2>"},
      {"a Directory", "Index=1\nDirectory=out\nText=1\n", "3:My Zone\n", "out",
       {"PilotStats3.html", "Wins3.txt", "SqWins7.txt", "Usage.txt"},
       "<h2>My Zone</h2>|<h2>Score ID 7</h2>|<h2>Usage</h2>"},
      {"subfolders in the run's folder", "Index=1\nUseSubDir=1\nHTML=1\nTitle=Arena \xE9\n",
       "3:My Zone\n", "",
       {"My%20Zone/PilotStats.html", "My%20Zone/Wins.html", "7/SquadStats.html", "Usage.html"},
       "<h2>My Zone</h2>|<h2>Score ID 7</h2>|<h2>Usage</h2>", "Arena \xC3\xA9"},
      {"subfolders of an absolute Directory",
       "Index=1\nUseSubDir=1\nTitle=<Zone> \xC3\xA9\nDirectory=" + elsewhere.path() + "\n",
       "3:My Zone\n", elsewhere.path(), {"My%20Zone/PilotStats.html", "7/PilotStats.html"},
       "<h2>My Zone</h2>|<h2>Score ID 7</h2>", "&lt;Zone&gt; \xC3\xA9"},
      {"an 8-bit folder name read in NameCharset",
       "Index=1\nUseSubDir=1\nDirectory=out" + sep + "\nNameCharset=iso-8859-5\n",
       // Bytes a URL must encode, in a name every system can give a folder ('?' Windows can't).
       "3:Z\xB0ne #1%\n7:\xD0\xA1\xD0\xB5\xD0\xBC\xD1\x8C\n", "out",
       {"Z%B0ne%20%231%25/PilotStats.html", "%D0%A1%D0%B5%D0%BC%D1%8C/PilotStats.html"},
       "<h2>Z\xD0\x90ne #1%</h2>|<h2>\xD0\xA1\xD0\xB5\xD0\xBC\xD1\x8C</h2>",
       "Zone statistics", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.posix_only && !testing::OnPosixSystem()) continue;
    TempDir dir;
    WriteZone(dir, c.output);
    WriteFile(dir / "zoneinfo.txt", c.map);
    // Made for each case, used or not: a run does not create the folder that Directory names. Left
    // empty it does no harm, since ReportsBelow counts regular files only.
    testing::MakeFolder(dir / "out");
    // Three forms lead to the real folder: empty means the run's own, an absolute path stands as
    // it is, and a relative one such as "out" lies below the run's folder.
    const std::string root = c.root.empty() ? dir.path()
                             : std::filesystem::path(c.root).is_absolute() ? c.root
                                                                             : dir / c.root;
    // An index from an earlier run has to be replaced. If this text survived, the check for the
    // DOCTYPE at the start of the page would fail.
    WriteFile(root + sep + "index.html", "last run's index");

    const testing::ProgramResult run = Tallyhawk(dir);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.errors, "");
    const std::string index_path = root + sep + "index.html";
    // The trail shows the path as the settings give it, not the resolved one: "out" becomes out,
    // one separator and index.html, whether or not Directory itself ended in a separator.
    const std::string written_as =
        c.root.empty() ? "index.html" : c.root + (c.root.ends_with(sep) ? "" : sep) + "index.html";
    // Matching the end of the output also proves the order: the index is the last file written,
    // directly before the closing text.
    EXPECT_TRUE(run.output.ends_with("Writing '" + written_as + "' ... Done\n" +
                                     testing::kComplete))
        << run.output;
    const std::string page = ReadFile(index_path);
    ASSERT_TRUE(page.starts_with("<!DOCTYPE html>\r\n")) << page;
    EXPECT_NE(page.find("<title>" + c.title + "</title>\r\n</head>\r\n<body>\r\n<h1>" + c.title +
                        "</h1>"),
              std::string::npos)
        << page;
    // Searching on from the previous hit makes this a check of order as well as presence. With
    // "<h2>My Zone</h2>|..." the first bar is at 16, so the next heading starts at 17; after the
    // last one `bar` is the size of the string and `from` steps past it, which ends the loop.
    size_t at = 0;
    for (size_t from = 0; from < c.headings.size();) {
      const size_t bar = std::min(c.headings.find('|', from), c.headings.size());
      const std::string heading = c.headings.substr(from, bar - from);
      const size_t found = page.find(heading, at);
      EXPECT_NE(found, std::string::npos) << heading << "\n" << page;
      if (found != std::string::npos) at = found;
      from = bar + 1;
    }

    // Exactly the reports the run wrote are linked, each once, and nothing else.
    const std::vector<std::string> hrefs = Hrefs(page);
    // A multiset keeps duplicates, so a report linked twice makes the comparison fail where a set
    // would hide it. Decoding turns My%20Zone/Wins.html into the name the file has on disk.
    std::multiset<std::string> linked;
    for (const std::string& href : hrefs) linked.insert(PercentDecoded(href));
    const std::set<std::string> reports = ReportsBelow(root);
    // Without this, a run that wrote no reports and linked none would pass the comparison below.
    EXPECT_FALSE(reports.empty());
    EXPECT_EQ(linked, std::multiset<std::string>(reports.begin(), reports.end())) << page;
    for (const std::string& href : c.some_hrefs) {
      EXPECT_TRUE(std::find(hrefs.begin(), hrefs.end(), href) != hrefs.end())
          << href << "\n" << page;
    }
    if (!c.root.empty() && c.root != dir.path()) {
      EXPECT_FALSE(FileExists(dir / "index.html"));
    }
    // Reports left here by one case would be counted as unlinked files in a later case that uses
    // the same folder. It is made again at once because the next run needs it to exist.
    std::filesystem::remove_all(elsewhere.path());
    testing::MakeFolder(elsewhere.path());
  }
}

TEST(IndexPageRunTest, TheIndexChangesNoOtherOutput) {
  TempDir without, with;
  // The title is the default one written out. Unlike Title=Arena in the next test, it draws no
  // note when Index is off, so both runs can expect empty standard error.
  const std::string output = "Text=1\nHTML=1\nUseSubDir=1\nTitle=Zone statistics\n";
  WriteZone(without, output);
  WriteZone(with, output + "Index=1\n");
  const testing::ProgramResult plain = Tallyhawk(without);
  const testing::ProgramResult indexed = Tallyhawk(with);
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(indexed.status, 0);
  EXPECT_EQ(plain.errors, "");
  EXPECT_EQ(indexed.errors, "");
  const std::string complete = testing::kComplete;
  // The expected trail is the plain one with a single line slipped in before the closing text:
  // that text is cut off by its length, the line is added, and the text is put back.
  EXPECT_EQ(indexed.output,
            plain.output.substr(0, plain.output.size() - complete.size()) +
                "Writing 'index.html' ... Done\n" + complete);
  EXPECT_FALSE(FileExists(without / "index.html"));
  EXPECT_TRUE(FileExists(with / "index.html"));
  const std::set<std::string> reports = ReportsBelow(without.path());
  EXPECT_EQ(ReportsBelow(with.path()), reports);
  for (const std::string& name : reports) {
    EXPECT_EQ(ReadFile(with.path() + "/" + name), ReadFile(without.path() + "/" + name)) << name;
  }
}

TEST(IndexPageRunTest, SettingsThatCannotWorkAsWrittenAreNoted) {
  // This ends by opening [Usage], so Index=1 has to stand before it; placed after, the key would
  // belong to the wrong section.
  const std::string nothing =
      "Text=0\nHTML=0\nHTMLGroup=0\n[Usage]\n" + std::string(testing::kUsageSwitchesOff);
  const struct {
    std::string name;
    std::string output;
    bool index_written;
    // "<line>" stands for the line number of the Index key, filled in once the settings file
    // exists.
    std::string errors;
    std::string in_page;
  } cases[] = {
      {"nothing to link", "Index=1\n" + nothing, true,
       "tallyhawk: index.html: the run wrote no report to link; the index names the score IDs "
       "only\n",
       "<h2>Score ID 3</h2>\r\n<p>No reports were written.</p>"},
      {"an empty Title", "Index=1\nTitle=\n", true,
       "tallyhawk: index.html: Title is empty; the index is titled \"Zone statistics\"\n",
       "<title>Zone statistics</title>"},
      {"a Title without Index", "Title=Arena\n", false,
       "tallyhawk: tallyhawk.ini: Title is set but Index is off; no index page is written\n", ""},
      {"Index not 0 or 1", "Index=yes\nTitle=Arena & Co\n", true,
       "tallyhawk: tallyhawk.ini:<line>: Index=yes is not 0 or 1; read as on\n",
       "<h1>Arena &amp; Co</h1>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteZone(dir, c.output);
    const testing::ProgramResult run = Tallyhawk(dir);
    EXPECT_EQ(run.status, 0) << run.output;
    std::string errors = c.errors;
    if (const size_t line = errors.find("<line>"); line != std::string::npos) {
      const std::string ini = ReadFile(dir / "tallyhawk.ini");
      const size_t lines = std::count(ini.begin(), ini.begin() + ini.find("Index="), '\n') + 1;
      errors.replace(line, 6, std::to_string(lines));
    }
    EXPECT_EQ(run.errors, errors);
    EXPECT_EQ(FileExists(dir / "index.html"), c.index_written);
    if (c.index_written) {
      EXPECT_NE(ReadFile(dir / "index.html").find(c.in_page), std::string::npos)
          << ReadFile(dir / "index.html");
    }
  }
}

TEST(IndexPageRunTest, AnUnknownNameCharsetReadsTheNamesAsWindows1252) {
  TempDir dir;
  WriteZone(dir, "Index=1\nNameCharset=no-such-set\nTitle=Caf\xE9\n");
  // The title comes from the settings file and the folder name from the zone map, and both must be
  // converted: E9 becomes C3 A9 and F6 becomes C3 B6 in the UTF-8 page.
  WriteFile(dir / "zoneinfo.txt", "3:Z\xF6ne \x80\n");
  const testing::ProgramResult run = Tallyhawk(dir);
  EXPECT_EQ(run.status, 0);
  const std::string page = ReadFile(dir / "index.html");
  EXPECT_NE(page.find("<h1>Caf\xC3\xA9</h1>"), std::string::npos) << page;
  // 0x80 is the euro sign in windows-1252, a control code in Latin-1.
  EXPECT_NE(page.find("<h2>Z\xC3\xB6ne \xE2\x82\xAC</h2>"), std::string::npos) << page;
}

// The index must not be emptied or replaced before the reports are done. The blocked page belongs
// to score ID 7, the second of the two, so the run is already under way when it fails.
TEST(IndexPageRunTest, AFailingRunLeavesTheOldIndex) {
  TempDir dir;
  WriteZone(dir, "Index=1\nDirectory=out\n");
  testing::MakeFolder(dir / "out");
  WriteFile(dir / "out" + std::string(1, kPathSeparator) + "index.html", "last run's index");
  // A folder where a report goes: the run ends before the index.
  testing::MakeFolder(dir / "out" + std::string(1, kPathSeparator) + "PilotStats7.html");
  const testing::ProgramResult run = Tallyhawk(dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFile(dir / "out" + std::string(1, kPathSeparator) + "index.html"),
            "last run's index");
}

}  // namespace
}  // namespace zs
