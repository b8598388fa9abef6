// End-to-end runs of the built tallyhawk that produce squad lists, on a small zone whose lists are
// worked out by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <set>
#include <string>
#include <utility>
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

using testing::kBanner;
using testing::kComplete;
using testing::kPilotListsOff;
using testing::kReadingSettings;
using testing::kUsageSwitchesOff;
using testing::ProgramResult;
using testing::ProgramRun;
using testing::ReadFile;
using testing::RunProgram;
using testing::TallyhawkPath;
using testing::TempDir;
using testing::WithCrLf;
using testing::WithoutBuildDate;
using testing::WriteFile;

// Runs the program once per test on a freshly written zone and compares everything it leaves
// behind with expected text. WriteZone fills a temporary folder, Tallyhawk runs there with the
// clock frozen at kTime and returns the console text, and the tests then read the log, pages and
// reports. Both sides meet in ListsOf: its rows feed GroupPage and ScoreIdTrail, so a change to
// the zone's records has to be carried into those rows by hand. Expected text is built with plain
// newlines and turned into CRLF where it is compared with a file.
constexpr char kTime[] = "2001-07-01 14:05:09";
// The same instant as kTime, in the form the pages and reports print; change the two together,
// weekday included.
constexpr char kStamp[] = "Sun Jul 01 14:05:09 2001";

// Pilot and usage lists off, so that the squad pass is the only pass; the bounds are low enough
// for the small zone.
const std::string kSquadListsOnly = std::string("[General]\nMinKills=10\nTopX=10\n") +
                                    kPilotListsOff + "[Squad]\nMinMembers=2\n[Usage]\n" +
                                    kUsageSwitchesOff;

// The squad number is not checked against the squads written, which lets WriteZone give Fay the
// number 9, for which there is no squad record.
std::string PilotBytes(uint32_t id, uint32_t squad, const std::string& name) {
  PilotRecord pilot;
  pilot.UserID = id;
  pilot.SquadID = squad;
  pilot.Name = NameText(std::string_view(name));
  return EncodePilotRecord(pilot, 0xA5);
}

std::string SquadBytes(uint32_t id, const std::string& name) {
  SquadRecord squad;
  squad.SquadID = id;
  squad.Name = NameText(std::string_view(name));
  return EncodeSquadRecord(squad, 0xA5);
}

std::string ScoreBytes(uint32_t number, uint32_t score_id, uint32_t user, uint16_t kills,
                       uint16_t deaths, uint32_t kill_points, uint32_t flag_points) {
  // The initialiser is positional, so the parameters must follow the field order of ScoreRecord;
  // swapping kills with deaths, or the two kinds of points, would still compile.
  return EncodeScoreRecord(
      ScoreRecord{number, score_id, user, kills, deaths, kill_points, flag_points}, 0xA5);
}

// Squads Red (1), B&W (2), Idle (3, one member, no scores) and Ghost (4, no members).
// Score ID 3: Red has Ann (4, 2, 300, 100) and Bob (6, 6, 500, 0), B&W has Cy (12, 0, 600, 0).
// Score ID 7: Red has Ann (1, 3, 50, 0), B&W has Dee (20, 4, 900, 50).
void WriteZone(const TempDir& dir, const std::string& output_settings) {
  // The [Output] heading comes last, so output_settings needs just key lines, each ending in a
  // newline; an empty string leaves the program's own output defaults in force.
  WriteFile(dir / "tallyhawk.ini", std::string(kSquadListsOnly) + "[Output]\n" + output_settings);
  WriteFile(dir / "squad.dat",
            SquadBytes(1, "Red") + SquadBytes(2, "B&W") + SquadBytes(3, "Idle") +
                SquadBytes(4, "Ghost"));
  // Gus has no score record but still counts as a member, so B&W's average under score ID 3 is 600
  // / 3 = 200.00, not 600 / 1.
  WriteFile(dir / "user.dat", PilotBytes(1, 1, "Ann") + PilotBytes(2, 1, "Bob") +
                                  PilotBytes(3, 2, "Cy") + PilotBytes(4, 2, "Dee") +
                                  PilotBytes(5, 3, "Eve") + PilotBytes(6, 9, "Fay") +
                                  PilotBytes(7, 2, "Gus"));
  // The last two records carry figures far above the rest, so counting either by mistake would
  // visibly change a list. Score ID 5 belongs to no existing pilot, and the console is expected to
  // find two score IDs, 3 and 7.
  WriteFile(dir / "score.dat",
            ScoreBytes(0, 3, 1, 4, 2, 300, 100) + ScoreBytes(1, 7, 1, 1, 3, 50, 0) +
                ScoreBytes(2, 3, 2, 6, 6, 500, 0) + ScoreBytes(3, 3, 3, 12, 0, 600, 0) +
                ScoreBytes(4, 7, 4, 20, 4, 900, 50) +
                ScoreBytes(5, 7, 6, 99, 1, 9999, 9999) +  // Fay's squad is not loaded
                ScoreBytes(6, 5, 88, 99, 1, 9999, 9999));  // no such pilot
}

using Rows = std::vector<std::pair<std::string, std::string>>;  // name, value text

// One list's expectations for every output: display is the link text, anchor and heading on the
// grouped page, and stem plus the score ID gives the file name, as in SqRatio3.txt.
struct SquadList {
  std::string display;
  std::string stem;
  std::string filtering;  // the console text while it is built
  Rows rows;
};

// The eight lists of each score ID in build order, names as the HTML cells show them.
std::vector<SquadList> ListsOf(uint32_t score_id) {
  // Membership does not depend on the score ID, so both share these rows. Idle and Ghost are below
  // MinMembers=2 and are listed all the same.
  const Rows members = {{"B&amp;W", "3"}, {"Red", "2"}, {"Idle", "1"}, {"Ghost", "0"}};
  if (score_id == 3) {
    // Red has 900 points over 2 members, 450.00; 800 kill points over 10 kills, 80.0; and 10 / 8 =
    // 1.250. Its 10 kills just meet MinKills=10, so the bound is inclusive. The ratings agree with
    // (10 × kill points + 100 × (wins - losses)) / (wins + 100): 8200 / 110 rounds to 75 and 7200
    // / 112 to 64. B&W has no losses, so its ratio shows the raw counts and ranks above any number
    // here.
    return {
        {"Total Points", "SqTotPts", "total points", {{"Red", "900"}, {"B&amp;W", "600"}}},
        {"Average Points", "SqAvgPts", "average points",
         {{"Red", "450.00"}, {"B&amp;W", "200.00"}}},
        {"Average Kill", "SqAvgKill", "average kill", {{"Red", "80.0"}, {"B&amp;W", "50.0"}}},
        {"Wins", "SqWins", "wins", {{"B&amp;W", "12"}, {"Red", "10"}}},
        {"Losses", "SqLosses", "losses", {{"Red", "8"}, {"B&amp;W", "0"}}},
        {"Ratio", "SqRatio", "ratio", {{"B&amp;W", "--- (12/0)"}, {"Red", "1.250"}}},
        {"Rating", "SqRating", "rating", {{"Red", "75"}, {"B&amp;W", "64"}}},
        {"Members", "SqMembers", "members", members},
    };
  }
  // Red's one kill keeps it out of the lists bound by MinKills.
  return {
      {"Total Points", "SqTotPts", "total points", {{"B&amp;W", "950"}, {"Red", "50"}}},
      {"Average Points", "SqAvgPts", "average points", {{"B&amp;W", "316.67"}}},
      {"Average Kill", "SqAvgKill", "average kill", {{"B&amp;W", "45.0"}}},
      {"Wins", "SqWins", "wins", {{"B&amp;W", "20"}, {"Red", "1"}}},
      {"Losses", "SqLosses", "losses", {{"B&amp;W", "4"}, {"Red", "3"}}},
      {"Ratio", "SqRatio", "ratio", {{"B&amp;W", "5.000"}}},
      {"Rating", "SqRating", "rating", {{"B&amp;W", "88"}}},
      {"Members", "SqMembers", "members", members},
  };
}

// Cells are copied in as they stand, so names must arrive already escaped for HTML, as B&amp;W
// does in ListsOf.
std::string Table(const Rows& rows) {
  std::string table = "<TABLE BORDER=1>\n<TR><TH>RANK</TH><TH>NAME</TH><TH>VALUE</TH></TR>\n";
  for (size_t k = 0; k < rows.size(); ++k) {
    table += "<TR><TD>" + std::to_string(k + 1);
    table += "</TD><TD>" + rows[k].first + "</TD><TD>" + rows[k].second + "</TD></TR>\n";
  }
  return table + "</TABLE>\n\n";
}

const std::string kPageHead =
    "<HTML>\n\n<HEAD>\n\t<TITLE>Tallyhawk Results</TITLE>\n</HEAD>\n\n<BODY>\n";

// Stops after the run date because the pages differ from there: the grouped page adds the score
// ID, a list page the score ID and the top list line.
std::string FooterStart(const std::string& path) {
  return "<P>\n<HR>\n<FONT SIZE=-2>\n****** T A L L Y H A W K  v0.2 ******<BR>\n"
         "by Quillvane<BR>\n<BR>\nOutFile:\t" + path + "<BR>\nRun Date: \t" + kStamp +
         "\n<BR>\n";
}

// The grouped squad page: `name` is what the links name, `path` where it was written.
std::string GroupPage(const std::string& name, const std::string& path, uint32_t score_id,
                      bool footer) {
  const std::vector<SquadList> lists = ListsOf(score_id);
  std::string page = kPageHead + "<A NAME=\"Top\">\n<H1>Squad Statistics</H1>\n";
  page += "Compiled on " + std::string(kStamp) + "\n<BR><BR>\n\n";
  // Links carry the bare file name even when the page lies in a subdirectory, because the browser
  // resolves them against the page's own folder.
  for (const SquadList& list : lists)
    page += "<A HREF=\"" + name + "#" + list.display + "\">" + list.display + "</A><BR>\n";
  page += "\n";
  for (const SquadList& list : lists) {
    // The anchor repeats the link target above exactly, spaces included. The 10 is TopX from the
    // settings, not the number of rows.
    page += "<HR>\n<A NAME=\"" + list.display + "\">\n<H3>Top 10 " + list.display + "</H3>\n";
    page += Table(list.rows);
    page += "<A HREF=\"" + name + "#Top\">Back to top</A>\n";
  }
  if (footer) page += FooterStart(path) + "ScoreID: \t" + std::to_string(score_id) + "<BR>\n";
  // Line ends are converted once over the finished page, so anything appended after this call
  // would keep bare newlines.
  return WithCrLf(page + "</BODY>\n</HTML>\n");
}

// The console's row dots: one whenever 100 × k / n is a multiple of ten.
std::string RowDots(size_t n) {
  std::string dots;
  // The division is done in whole numbers before the remainder: 4 rows give 25, 50, 75, 100 and so
  // two dots, 3 rows give 33, 66, 100 and so one. With no rows the loop never divides.
  for (size_t k = 1; k <= n; ++k)
    if (100 * k / n % 10 == 0) dots += ".";
  return dots;
}

// The defaults describe a run with an empty [Output] section, which writes the grouped page alone.
struct Forms {
  bool text = false;
  bool html = false;
  bool group = true;
};

// What one score ID puts on the console; the small zone reaches no tenth of any table.
std::string ScoreIdTrail(uint32_t score_id, Forms forms) {
  std::string trail = "--------------------------\nSCORE ID " + std::to_string(score_id) +
                      "\n--------------------------\n\n";
  trail += "Compiling squad stats . Done\n";
  const std::string id = std::to_string(score_id);
  // The program finishes one list in all its forms before it filters the next, so the lines are
  // grouped by list and not by form. The dot before the row dots is printed whatever the row
  // count.
  for (const SquadList& list : ListsOf(score_id)) {
    const std::string dots = RowDots(list.rows.size());
    trail += "Filtering squad " + list.filtering + " . Done\n";
    if (forms.text) trail += "Writing '" + list.stem + id + ".txt' ." + dots + " Done\n";
    if (forms.html) trail += "Writing '" + list.stem + id + ".html' ." + dots + " Done\n";
    if (forms.group) trail += "Writing " + list.display + " to group ." + dots + " Done\n";
  }
  return trail + "\n";
}

// The counts are of records read, so they include Fay and the two scores that reach no list. Notes
// on output settings, passed as output_lines, come after the score ID count and before the blank
// line.
std::string RunTrail(Forms forms, const std::string& output_lines = "") {
  return std::string(kBanner) + kReadingSettings +
         "Loading users . Done\nRead 7 users\n"
         "Loading squads . Done\nRead 4 squads\n"
         "Loading scores . Done\nRead 7 scores\n\n"
         "Sorting all scoreID's . Done, found 2 scoreID's\n" +
         output_lines + "\n" + ScoreIdTrail(3, forms) + ScoreIdTrail(7, forms) + kComplete;
}

std::string Tallyhawk(const TempDir& dir) {
  ProgramRun run;
  run.program = TallyhawkPath();
  run.directory = dir.path();
  run.frozen_time = kTime;
  // Without a fixed zone the printed run date could follow the machine's own and miss kStamp.
  run.tz = "UTC";
  const ProgramResult result = RunProgram(run);
  // A failed status does not stop the test, so the console comparison is still reported along with
  // the program's error file.
  EXPECT_EQ(result.status, 0) << ReadFile(dir / "tallyhawk.err");
  return WithoutBuildDate(result.output);
}

// Every entry below the folder, folders marked with a final "/".
std::set<std::string> Listing(const TempDir& dir) {
  std::set<std::string> entries;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    // The generic form uses "/" on every platform, so the expected names can be written with it.
    std::string name = fs::relative(entry.path(), dir.path()).generic_string();
    if (entry.is_directory()) name += "/";
    entries.insert(name);
  }
  return entries;
}

const std::set<std::string> kRunFiles = {"tallyhawk.ini", "tallyhawk.log", "zoneinfo.txt",
                                         "user.dat",      "squad.dat",     "score.dat"};

TEST(TallyhawkSquadListsTest, GroupedPagePerScoreIdWithThatScoreIdsOwnFigures) {
  TempDir dir;
  WriteZone(dir, "");
  const std::string console = Tallyhawk(dir);
  EXPECT_EQ(console, RunTrail(Forms{}));
  // The log holds the console text with CRLF line ends. The build date is taken out of both, as it
  // changes from build to build.
  EXPECT_EQ(WithoutBuildDate(ReadFile(dir / "tallyhawk.log")), WithCrLf(console));
  EXPECT_EQ(ReadFile(dir / "SquadStats3.html"),
            GroupPage("SquadStats3.html", "SquadStats3.html", 3, true));
  EXPECT_EQ(ReadFile(dir / "SquadStats7.html"),
            GroupPage("SquadStats7.html", "SquadStats7.html", 7, true));
  std::set<std::string> files = kRunFiles;
  files.insert({"SquadStats3.html", "SquadStats7.html"});
  EXPECT_EQ(Listing(dir), files);
}

TEST(TallyhawkSquadListsTest, GroupedPageInTheSubdirectoryLinksToItsPlainName) {
  TempDir dir;
  WriteZone(dir, "UseSubDir=1\n");
  const std::string console = Tallyhawk(dir);
  EXPECT_EQ(console, RunTrail(Forms{}, "Using subdirectories\n"));
  for (const uint32_t id : {3u, 7u}) {
    // The footer prints the path with the platform's separator, while the links inside the page
    // name SquadStats.html without its folder.
    const std::string path = std::to_string(id) + kPathSeparator + "SquadStats.html";
    EXPECT_EQ(ReadFile(dir / path), GroupPage("SquadStats.html", path, id, true));
  }
  std::set<std::string> files = kRunFiles;
  files.insert({"3/", "7/", "3/SquadStats.html", "7/SquadStats.html"});
  EXPECT_EQ(Listing(dir), files);
}

TEST(TallyhawkSquadListsTest, WithoutFooterTheLastSectionIsFollowedByTheTail) {
  TempDir dir;
  WriteZone(dir, "Footer=0\n");
  Tallyhawk(dir);
  const std::string page = ReadFile(dir / "SquadStats3.html");
  EXPECT_EQ(page, GroupPage("SquadStats3.html", "SquadStats3.html", 3, false));
  // The ending is also spelled out by hand, so a mistake in GroupPage's own tail could not hide a
  // wrong one in the page.
  EXPECT_TRUE(page.ends_with("Back to top</A>\r\n</BODY>\r\n</HTML>\r\n"));
}

TEST(TallyhawkSquadListsTest, TextReportsAndListPagesOfEveryList) {
  TempDir dir;
  WriteZone(dir, "Text=1\nHTML=1\nHTMLGroup=0\n");
  const std::string console = Tallyhawk(dir);
  EXPECT_EQ(console, RunTrail(Forms{true, true, false}));

  // The marks in angle brackets are filled in for each report. The number in brackets after the 10
  // is how many rows the list really has, so 4 for the members.
  const std::string header =
      std::string("****** T A L L Y H A W K  v0.2 ******\nby Quillvane\n\n") +
      "OutFile:\t<path>\nRun Date: \t" + kStamp + "\nScoreID: \t<id>\nTop list:\t10 (<n>)\n\n" +
      "Rank Name                     Value\n\n";
  const auto text_report = [&](const std::string& path, const std::string& id,
                               const std::string& n, const std::string& rows) {
    std::string text = header;
    // The first element names its pair type so that the bare braces after it become pairs too.
    // Each mark must occur in the header, since replace throws when find comes back empty-handed.
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"<path>", path},
                                      {"<id>", id}, {"<n>", n}})
      text.replace(text.find(mark), mark.size(), value);
    return WithCrLf(text + rows);
  };
  // Values shorter than 5 are padded; a longer ratio text is written whole.
  EXPECT_EQ(ReadFile(dir / "SqTotPts3.txt"),
            text_report("SqTotPts3.txt", "3", "2",
                        "1    Red                      900  \n"
                        "2    B&W                      600  \n"));
  EXPECT_EQ(ReadFile(dir / "SqRatio3.txt"),
            text_report("SqRatio3.txt", "3", "2",
                        "1    B&W                      --- (12/0)\n"
                        "2    Red                      1.250\n"));
  EXPECT_EQ(ReadFile(dir / "SqAvgPts7.txt"),
            text_report("SqAvgPts7.txt", "7", "1", "1    B&W                      316.67\n"));
  EXPECT_EQ(ReadFile(dir / "SqMembers7.txt"),
            text_report("SqMembers7.txt", "7", "4",
                        "1    B&W                      3    \n"
                        "2    Red                      2    \n"
                        "3    Idle                     1    \n"
                        "4    Ghost                    0    \n"));

  // Index 5 is the Ratio list in ListsOf. A list page has a longer heading than the grouped page,
  // so it is written out here instead of taken from display.
  const std::string ratio_page =
      kPageHead + "<H1>Top 10</H1>\n<H2>Win:Loss Ratio</H2><BR>\nCompiled on " + kStamp +
      "\n<BR><BR>\n\n" + Table(ListsOf(3)[5].rows) + FooterStart("SqRatio3.html") +
      "ScoreID: \t3<BR>\nTop list:\t10 (2)<BR>\n<BR>\n</BODY>\n</HTML>\n";
  EXPECT_EQ(ReadFile(dir / "SqRatio3.html"), WithCrLf(ratio_page));

  std::set<std::string> files = kRunFiles;
  for (const std::string id : {"3", "7"}) {
    // The stems are the same under both score IDs, so one set of lists serves: 8 lists, 2 score
    // IDs and 2 forms make 32 files, with no SquadStats page among them.
    for (const SquadList& list : ListsOf(3)) {
      files.insert(list.stem + id + ".txt");
      files.insert(list.stem + id + ".html");
    }
  }
  EXPECT_EQ(Listing(dir), files);
}

}  // namespace
}  // namespace zs
