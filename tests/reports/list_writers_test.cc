/*
 * Tests the list writers of two programs, console and dialog, by comparing whole files byte for
 * byte. Each has a text list, an HTML list and a group page that gathers several lists through
 * Begin, one call per section, and End. Fill puts the rows into the list that a writer then reads:
 * state.top_list for the console writers, list for the dialog ones. The console writers end the
 * run on a file error and echo their progress; the dialog writers show a message, carry on with
 * the next list and move a progress bar.
 */
#include "core/reports/group_page.h"
#include "core/reports/html_list.h"
#include "core/reports/text_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/reports/report_frame.h"
#include "tests/support/fakes.h"
#include "tests/support/report_run.h"
#include "tests/support/scoped_state.h"
#include "tests/support/system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace zs {
namespace {

using K = StatKind;
using testing::FileExists;
using testing::ReadFile;
using testing::ReportRun;
using testing::TempDir;
using testing::WithCrLf;

constexpr int64_t kNow = 994498241;  // Sat Jul 07 09:30:41 2001 UTC

// One row of a list as a test states it. The value places the row in the ranking, while value_text
// is what the report prints; nothing ties the two together.
struct Row {
  std::string name;
  std::string squad;
  std::string value_text;
  double value;
};

void Fill(TopList& list, const std::vector<Row>& rows) {
  // Cleared first, so a test can fill the same list again for its next report without keeping old
  // rows.
  list.ClearTopList();
  for (const Row& row : rows) {
    RankedEntry entry;
    entry.Name = NameText(std::string_view(row.name));
    entry.Squad = NameText(std::string_view(row.squad));
    entry.ValueText = ShortText(row.value_text);
    entry.Value = row.value;
    // The limit is far above the few rows that the tests use, so no row is dropped and the row
    // count in a report equals the number given here.
    list.InsertRanked(entry, 1000);
  }
}

// Both programs' writers, in a scratch directory that is also the current one (the dialog
// program writes there), with the clock at Sat Jul 07 09:30:41 2001 in UTC.
class ListWritersTest : public ::testing::Test {
 protected:
  ListWritersTest() {
    // The setting ends in a slash because the file name follows it directly. Path() builds the
    // same text for the comparisons.
    state.settings.Output.Directory = dir.path() + "/";
    state.settings.General.TopX = 10;
    state.current_score_id = 7;
  }

  std::string Path(const std::string& name) const { return dir.path() + "/" + name; }

  // Switches off all eight pilot lists and then turns on those asked for. It knows wins and ratio
  // and silently passes over other kinds, so a test that needs another list has to add its line
  // here.
  void OnlyPilotLists(std::initializer_list<K> kinds) {
    state.settings.User = ExtractSettings::UserSection{false, false, false, false,
                                                       false, false, false, false};
    for (K kind : kinds) {
      if (kind == K::PilotWins) state.settings.User.DoWins = true;
      if (kind == K::PilotRatio) state.settings.User.DoRatio = true;
    }
  }

  TempDir dir;
  testing::ScopedTimeZone zone{"UTC"};
  // Declared after dir, so it is built once the folder exists and is destroyed before dir is. The
  // dialog writers use bare file names, which therefore land in the scratch directory.
  testing::ScopedCurrentDirectory current_dir{dir.path()};
  testing::RecordingReporter reporter;
  testing::RecordingHost host;
  testing::FixedClock clock{kNow};
  // Built from reporter and clock, which have to be declared above it. The same holds for host and
  // clock and the dialog report below.
  ReportRun state{reporter, clock};
  TopList list;  // the dialog program's list
  // The dialog program gets its score ID and list length here and not from the settings. They
  // appear in its reports as "ScoreID: 7" and "Top list: 10".
  dialog::ListReport report{host, clock, 7, 10};
};

TEST_F(ListWritersTest, ConsoleTextReportPadsColumnsAndKeepsLongTextsWhole) {
  // Whole fields: a name and a squad of 32 bytes, a value text of 32.
  const std::string name(32, 'W');
  const std::string squad(32, 'S');
  const std::string value = "1234567890.1234567890 (123/4567)";
  // The name column is 25 wide, and longer text is neither cut nor followed by a space. The name
  // of 25 letters just fills it, and the one of 26 runs straight into "Blue". The value is padded
  // to 8, so "120" gets five spaces while "1.500 (3/2)" gets none.
  Fill(state.top_list, {{"Ace", "Red", "120", 4},
                        {"Abcdefghijklmnopqrstuvwxy", "", "1.500 (3/2)", 3},
                        {"Abcdefghijklmnopqrstuvwxyz", "Blue", "7", 2},
                        {name, squad, value, 1}});
  console::WriteTextList(state.Report(), state.top_list, K::PilotTotalPoints);

  const std::string path = Path("TotPts7.txt");
  EXPECT_EQ(ReadFile(path),
            WithCrLf("****** T A L L Y H A W K  v0.2 ******\n"
                     "by Quillvane\n\n"
                     "OutFile:\t" + path + "\n"
                     "Run Date: \tSat Jul 07 09:30:41 2001\n"
                     "ScoreID: \t7\n"
                     "Top list:\t10 (4)\n\n"
                     "Rank Name                     Squad                    Value   \n\n"
                     "1    Ace                      Red                      120     \n"
                     "2    Abcdefghijklmnopqrstuvwxy                         1.500 (3/2)\n"
                     "3    AbcdefghijklmnopqrstuvwxyzBlue                     7       \n"
                     "4    " + name + squad + value + "\n"));
  // A dot where 100 × row / rows is a multiple of ten: rows 2 and 4.
  EXPECT_EQ(reporter.echoed, "Writing '" + path + "' ... Done\n");

  reporter.echoed.clear();
  // A squad list has no squad column and pads its value to 5 instead of 8, so "7" is followed by
  // four spaces and "123456" by none.
  Fill(state.top_list, {{"Alpha", "", "123456", 2}, {"Beta", "", "7", 1}});
  console::WriteTextList(state.Report(), state.top_list, K::SquadTotalPoints);
  const std::string squad_path = Path("SqTotPts7.txt");
  EXPECT_EQ(ReadFile(squad_path),
            WithCrLf("****** T A L L Y H A W K  v0.2 ******\n"
                     "by Quillvane\n\n"
                     "OutFile:\t" + squad_path + "\n"
                     "Run Date: \tSat Jul 07 09:30:41 2001\n"
                     "ScoreID: \t7\n"
                     "Top list:\t10 (2)\n\n"
                     "Rank Name                     Value\n\n"
                     "1    Alpha                    123456\n"
                     "2    Beta                     7    \n"));
}

TEST_F(ListWritersTest, ConsoleEmptyListAndReportsInTheScoreIdsSubdirectory) {
  state.settings.General.TopX = 0;
  state.top_list.ClearTopList();
  console::WriteTextList(state.Report(), state.top_list, K::PilotWins);
  const std::string path = Path("Wins7.txt");
  // With no rows just the fixed dot is left, and nothing is divided by the row count of zero.
  EXPECT_EQ(reporter.echoed, "Writing '" + path + "' . Done\n");
  const std::string text = ReadFile(path);
  const std::string tail = WithCrLf("Top list:\t0 (0)\n\nRank Name                     Squad   "
                                    "                 Value   \n\n");
  // Checked with ASSERT because the subtraction in the next line is unsigned: a shorter text would
  // wrap around and make substr throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

  state.settings.Output.UseSubDir = true;
  state.subdirectory_path = Path("Zone/");
  std::filesystem::create_directory(state.subdirectory_path);
  console::WriteTextList(state.Report(), state.top_list, K::PilotWins);
  // In the subdirectory the file is called Wins.txt, without the score ID, and the report's own
  // OutFile line has to name that full path.
  EXPECT_NE(ReadFile(Path("Zone/Wins.txt")).find("OutFile:\t" + Path("Zone/Wins.txt") + "\r\n"),
            std::string::npos);
}

TEST_F(ListWritersTest, ConsoleHtmlPageEscapesNamesAndHasStyleSheetAndFooter) {
  state.settings.Output.StyleSheet = "stats.css";
  // The name holds all four markup bytes. The footer counts both ways: "10 (2)" is the configured
  // length followed by the rows present.
  Fill(state.top_list, {{"A&B<C>\"D\"", "<x>", "120", 2}, {"Bob", "", "7", 1}});
  console::WriteHtmlList(state.Report(), state.top_list, K::PilotTotalPoints);

  const std::string path = Path("TotPts7.html");
  EXPECT_EQ(ReadFile(path),
            WithCrLf("<HTML>\n\n<HEAD>\n"
                     "\t<TITLE>Tallyhawk Results</TITLE>\n"
                     "\t<LINK REL=STYLESHEET TYPE=\"text/css\" HREF=\"stats.css\">\n"
                     "</HEAD>\n\n<BODY>\n"
                     "<H1>Top 10</H1>\n"
                     "<H2>Total Points</H2><BR>\n"
                     "Compiled on Sat Jul 07 09:30:41 2001\n"
                     "<BR><BR>\n\n"
                     "<TABLE BORDER=1>\n"
                     "<TR><TH>RANK</TH><TH>NAME</TH><TH>SQUAD</TH><TH>VALUE</TH></TR>\n"
                     "<TR><TD>1</TD><TD>A&amp;B&lt;C&gt;&quot;D&quot;</TD><TD>&lt;x&gt;</TD>"
                     "<TD>120</TD></TR>\n"
                     "<TR><TD>2</TD><TD>Bob</TD><TD></TD><TD>7</TD></TR>\n"
                     "</TABLE>\n\n"
                     "<P>\n<HR>\n<FONT SIZE=-2>\n"
                     "****** T A L L Y H A W K  v0.2 ******<BR>\n"
                     "by Quillvane<BR>\n<BR>\n"
                     "OutFile:\t" + path + "<BR>\n"
                     "Run Date: \tSat Jul 07 09:30:41 2001\n<BR>\n"
                     "ScoreID: \t7<BR>\n"
                     "Top list:\t10 (2)<BR>\n<BR>\n"
                     "</BODY>\n</HTML>\n"));
  // Two rows: half and all of the list are both multiples of ten.
  EXPECT_EQ(reporter.echoed, "Writing '" + path + "' ... Done\n");
}

TEST_F(ListWritersTest, ConsoleHtmlPageWithoutFooterOrStyleSheetEndsAtTheTable) {
  // Leaves out the whole block from the <P> after the table to the "Top list" line, and the
  // closing tags then follow the table directly. The style sheet line is missing as well, since
  // none is set.
  state.settings.Output.Footer = false;
  Fill(state.top_list, {{"Alpha", "", "12", 1}});
  console::WriteHtmlList(state.Report(), state.top_list, K::SquadWins);
  EXPECT_EQ(ReadFile(Path("SqWins7.html")),
            WithCrLf("<HTML>\n\n<HEAD>\n"
                     "\t<TITLE>Tallyhawk Results</TITLE>\n"
                     "</HEAD>\n\n<BODY>\n"
                     "<H1>Top 10</H1>\n"
                     "<H2>Most Wins</H2><BR>\n"
                     "Compiled on Sat Jul 07 09:30:41 2001\n"
                     "<BR><BR>\n\n"
                     "<TABLE BORDER=1>\n"
                     "<TR><TH>RANK</TH><TH>NAME</TH><TH>VALUE</TH></TR>\n"
                     "<TR><TD>1</TD><TD>Alpha</TD><TD>12</TD></TR>\n"
                     "</TABLE>\n\n"
                     "</BODY>\n</HTML>\n"));
}

TEST_F(ListWritersTest, ConsoleRowProgressDotsWhereTheShareIsAMultipleOfTen) {
  // The rows after which a dot is echoed.
  const auto dotted = [&](uint64_t n) {
    std::vector<uint64_t> rows;
    for (uint64_t k = 1; k <= n; ++k) {
      const size_t before = reporter.echoed.size();
      console::RowProgress(state.Report(), k, n);
      if (reporter.echoed.size() != before) rows.push_back(k);
    }
    EXPECT_EQ(reporter.echoed, std::string(rows.size(), '.'));
    reporter.echoed.clear();
    return rows;
  };
  // The share is 100 × row / rows in whole numbers, with the remainder dropped. For 10 rows it is
  // 10, 20 and so on, so every row gets a dot. For 3 rows it is 33, 66 and 100, so just the last
  // one does.
  EXPECT_EQ(dotted(10), (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(dotted(3), (std::vector<uint64_t>{3}));
  std::vector<uint64_t> thousand;
  // Of 1000 rows the first nine have a share of 0, which is a multiple of ten, and get a dot. Rows
  // 100 to 109 have a share of 10, rows 200 to 209 one of 20, and so on up to row 1000, which
  // makes 100 dots.
  for (uint64_t k = 1; k <= 9; ++k) thousand.push_back(k);
  for (uint64_t hundred = 100; hundred <= 900; hundred += 100)
    for (uint64_t k = hundred; k <= hundred + 9; ++k) thousand.push_back(k);
  thousand.push_back(1000);
  EXPECT_EQ(dotted(1000), thousand);

  // Rows written in turn echo the same dots without a division at each.
  for (uint64_t n : {1u, 2u, 3u, 7u, 10u, 11u, 99u, 100u, 101u, 333u, 1000u, 4099u}) {
    std::string by_row;
    for (uint64_t k = 1; k <= n; ++k) {
      console::RowProgress(state.Report(), k, n);
      by_row += reporter.echoed.empty() ? "-" : ".";
      reporter.echoed.clear();
    }
    std::string in_turn;
    // RowDots is told the number of rows once and keeps its own place, so Next has to be called
    // once for each row, in order.
    console::RowDots dots(state.Report(), n);
    for (uint64_t k = 1; k <= n; ++k) {
      dots.Next();
      in_turn += reporter.echoed.empty() ? "-" : ".";
      reporter.echoed.clear();
    }
    // Comparing strings of dots and dashes shows at which row the two disagree, where a mere count
    // would not.
    EXPECT_EQ(in_turn, by_row) << n << " rows";
  }
}

TEST_F(ListWritersTest, ConsoleTableCellsOfEveryLengthWithLineEndsAndMarkup) {
  const std::string full(32, 'W');  // a whole name field
  // The rows try the edges of a cell: a name and squad of all 32 bytes, a line feed inside a name,
  // a markup byte as the last of 32 bytes and as the eighth of eight, and a row without any text.
  Fill(state.top_list, {{full, full, "9", 9},
                        {"two\nlines", "ok", "8", 8},
                        {std::string(31, 'x') + "&", "1234567\"", "7", 7},
                        {"", "", "", 6}});
  console::WriteHtmlList(state.Report(), state.top_list, K::PilotTotalPoints);
  const std::string page = ReadFile(Path("TotPts7.html"));
  // The line feed inside the name is expected as CR LF too, since WithCrLf converts the whole
  // expected text. The report's line ends apply to names as well as to its own lines.
  EXPECT_NE(page.find(WithCrLf("<TR><TD>1</TD><TD>" + full + "</TD><TD>" + full +
                               "</TD><TD>9</TD></TR>\n"
                               "<TR><TD>2</TD><TD>two\nlines</TD><TD>ok</TD><TD>8</TD></TR>\n"
                               "<TR><TD>3</TD><TD>" + std::string(31, 'x') +
                               "&amp;</TD><TD>1234567&quot;</TD><TD>7</TD></TR>\n"
                               "<TR><TD>4</TD><TD></TD><TD></TD><TD></TD></TR>\n"
                               "</TABLE>\n")),
            std::string::npos)
      << page;
}

TEST_F(ListWritersTest, ConsoleGroupPageInTheSubdirectory) {
  state.settings.Output.UseSubDir = true;
  state.subdirectory_path = Path("Zone/");
  std::filesystem::create_directory(state.subdirectory_path);
  // The links at the top of the page come from these switches and not from the sections written
  // later. The two sections below match them, so both links have a target.
  OnlyPilotLists({K::PilotWins, K::PilotRatio});

  console::GroupPage page;
  page.BeginGroupPage(state.Report(), StatSubject::kPilot);
  // Opening the page echoes nothing; the progress text belongs to the sections.
  EXPECT_EQ(reporter.echoed, "");
  Fill(state.top_list, {{"Ann", "Red", "8", 8}});
  page.WriteGroupSection(state.Report(), state.top_list, K::PilotWins);
  // The list is refilled between the sections, and the page must still show Ann's 8 wins. A
  // section takes the rows that the list holds when it is called.
  Fill(state.top_list, {{"Bob", "", "--- (12/0)", 1000012}, {"Ann", "Red", "1.500 (3/2)", 1.5}});
  page.WriteGroupSection(state.Report(), state.top_list, K::PilotRatio);
  page.EndGroupPage(state.Report());

  // The footer of a group page has no "Top list" line, unlike that of a single list, because the
  // page holds several lists with row counts of their own.
  const std::string path = Path("Zone/PilotStats.html");
  EXPECT_EQ(ReadFile(path),
            WithCrLf("<HTML>\n\n<HEAD>\n"
                     "\t<TITLE>Tallyhawk Results</TITLE>\n"
                     "</HEAD>\n\n<BODY>\n"
                     "<A NAME=\"Top\">\n"
                     "<H1>Pilot Statistics</H1>\n"
                     "Compiled on Sat Jul 07 09:30:41 2001\n"
                     "<BR><BR>\n\n"
                     "<A HREF=\"PilotStats.html#Wins\">Wins</A><BR>\n"
                     "<A HREF=\"PilotStats.html#Ratio\">Ratio</A><BR>\n"
                     "\n"
                     "<HR>\n"
                     "<A NAME=\"Wins\">\n"
                     "<H3>Top 10 Wins</H3>\n"
                     "<TABLE BORDER=1>\n"
                     "<TR><TH>RANK</TH><TH>NAME</TH><TH>SQUAD</TH><TH>VALUE</TH></TR>\n"
                     "<TR><TD>1</TD><TD>Ann</TD><TD>Red</TD><TD>8</TD></TR>\n"
                     "</TABLE>\n\n"
                     "<A HREF=\"PilotStats.html#Top\">Back to top</A>\n"
                     "<HR>\n"
                     "<A NAME=\"Ratio\">\n"
                     "<H3>Top 10 Ratio</H3>\n"
                     "<TABLE BORDER=1>\n"
                     "<TR><TH>RANK</TH><TH>NAME</TH><TH>SQUAD</TH><TH>VALUE</TH></TR>\n"
                     "<TR><TD>1</TD><TD>Bob</TD><TD></TD><TD>--- (12/0)</TD></TR>\n"
                     "<TR><TD>2</TD><TD>Ann</TD><TD>Red</TD><TD>1.500 (3/2)</TD></TR>\n"
                     "</TABLE>\n\n"
                     "<A HREF=\"PilotStats.html#Top\">Back to top</A>\n"
                     "<P>\n<HR>\n<FONT SIZE=-2>\n"
                     "****** T A L L Y H A W K  v0.2 ******<BR>\n"
                     "by Quillvane<BR>\n<BR>\n"
                     "OutFile:\t" + path + "<BR>\n"
                     "Run Date: \tSat Jul 07 09:30:41 2001\n<BR>\n"
                     "ScoreID: \t7<BR>\n"
                     "</BODY>\n</HTML>\n"));
  // The fixed dot plus one for each dotted row: the wins list has one row and shows two dots, the
  // ratio list has two rows and shows three.
  EXPECT_EQ(reporter.echoed, "Writing Wins to group .. Done\nWriting Ratio to group ... Done\n");
}

// The texts between `open` and the next `close`, in page order.
std::vector<std::string> Between(const std::string& page, const std::string& open,
                                 const std::string& close) {
  std::vector<std::string> found;
  // The next search starts after the opening text just handled, so the loop moves forward with
  // every match. If a closing text is missing, the rest of the page is taken.
  for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
    at += open.size();
    const size_t end = page.find(close, at);
    found.push_back(page.substr(at, end - at));
  }
  return found;
}

TEST_F(ListWritersTest, ConsolePilotGroupPageIndexFollowsAnotherOrderThanItsSections) {
  state.settings.Output.Footer = false;
  console::GroupPage page;
  page.BeginGroupPage(state.Report(), StatSubject::kPilot);
  // Writes all eight sections in the console program's order. The links at the top have an order
  // of their own, with kill points before flag points and average kill near the end, so the two
  // must not be derived from each other.
  for (K kind : kConsolePilotOrder) {
    Fill(state.top_list, {{"Ann", "", "1", 1}});
    page.WriteGroupSection(state.Report(), state.top_list, kind);
  }
  page.EndGroupPage(state.Report());

  const std::string text = ReadFile(Path("PilotStats7.html"));
  // The eight links of the index come first, followed by the eight "Back to top" links, one from
  // each section.
  EXPECT_EQ(Between(text, "<A HREF=\"", "\""),
            (std::vector<std::string>{
                "PilotStats7.html#Total Points", "PilotStats7.html#Kill Points",
                "PilotStats7.html#Flag Points", "PilotStats7.html#Wins",
                "PilotStats7.html#Losses", "PilotStats7.html#Ratio",
                "PilotStats7.html#Average Kill", "PilotStats7.html#Rating",
                "PilotStats7.html#Top", "PilotStats7.html#Top", "PilotStats7.html#Top",
                "PilotStats7.html#Top", "PilotStats7.html#Top", "PilotStats7.html#Top",
                "PilotStats7.html#Top", "PilotStats7.html#Top"}));
  // "Top" is the target of the back links and stands ahead of the eight sections. The names match
  // the part after # in the links above, spaces included.
  EXPECT_EQ(Between(text, "<A NAME=\"", "\""),
            (std::vector<std::string>{"Top", "Total Points", "Flag Points", "Kill Points",
                                      "Average Kill", "Wins", "Losses", "Ratio", "Rating"}));
  const std::string tail = WithCrLf("Back to top</A>\n</BODY>\n</HTML>\n");
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(ListWritersTest, ConsoleReportsThatCannotBeOpenedEndTheRun) {
  state.settings.Output.Directory = Path("missing/");
  Fill(state.top_list, {{"Ann", "", "1", 1}});
  // Runs a writer and gives back the text of the fatal error. The last return is a marker that
  // equals no real message, so a writer that goes on makes the comparison fail with a readable
  // result.
  const auto failure = [&](auto write) -> std::string {
    try {
      write();
    } catch (const testing::FatalErrorCalled& fatal) {
      return fatal.text;
    }
    return "(no fatal error)";
  };
  EXPECT_EQ(failure([&] { console::WriteTextList(state.Report(), state.top_list, K::PilotWins); }),
            "Unable to open file for text output");
  EXPECT_EQ(failure([&] { console::WriteHtmlList(state.Report(), state.top_list, K::PilotWins); }),
            "Unable to open file for HTML output");
  EXPECT_EQ(failure([&] {
              console::GroupPage page;
              // Beginning the page is enough, since that is when the file is opened.
              page.BeginGroupPage(state.Report(), StatSubject::kPilot);
            }),
            "Unable to open file for group HTML output");
}

TEST_F(ListWritersTest, ConsoleWriteFailureAfterOpeningEndsTheRunNamingThePath) {
  Fill(state.top_list, {{"Ann", "", "1", 1}});
  struct Writer {
    const char* file;
    // A plain function pointer, so the lambdas in the table can capture nothing and get the run as
    // an argument.
    void (*write)(ReportRun&);
  };
  const Writer writers[] = {
      {"Wins7.txt", [](ReportRun& s) { console::WriteTextList(s.Report(), s.top_list, K::PilotWins); }},
      {"Wins7.html", [](ReportRun& s) { console::WriteHtmlList(s.Report(), s.top_list, K::PilotWins); }},
      {"PilotStats7.html",
       [](ReportRun& s) {
         console::GroupPage page;
         page.BeginGroupPage(s.Report(), StatSubject::kPilot);
         page.WriteGroupSection(s.Report(), s.top_list, K::PilotWins);
         page.EndGroupPage(s.Report());
       }},
  };
  for (const Writer& w : writers) {
    const std::string path = Path(w.file);
    // The path has to open without trouble and refuse the data later, which an ordinary file does
    // not do. Where such a device cannot be made, the whole test is skipped.
    if (!testing::MakeFullDevice(path)) GTEST_SKIP() << "no device node can be made here (needs root)";
    try {
      // The data may be refused at a late step, so the try block covers the complete writing of a
      // report, for the group page from Begin to End.
      w.write(state);
      ADD_FAILURE() << w.file << " was taken as written";
    } catch (const testing::FatalErrorCalled& fatal) {
      // Unlike the message for a failed opening, this one names the path.
      EXPECT_EQ(fatal.text, "Unable to write file " + path);
    }
  }
}

TEST_F(ListWritersTest, DialogTextReportUsesTabsAndPrintfFields) {
  // Columns are 24 wide and parted by tabs, so the 24 letters of the second name stay apart from
  // the squad. The rank is set to the right in four places, and the value gets no padding. The tab
  // inside a ratio text goes into the file as it is.
  Fill(list, {{"Ace", "Red", "120", 2}, {"Abcdefghijklmnopqrstuvwx", " ", "1.500\t(3/2)", 1}});
  dialog::WriteTextList(report, list, K::PilotTotalPoints);
  EXPECT_EQ(ReadFile("TopPts.txt"),
            WithCrLf("****** R A N K M E R E  v1.46 ******\n"
                     "by Quillvane\n\n"
                     "OutFile:\tTopPts.txt\n"
                     "Run Date: \t07/07/01 09:30:41\n"
                     "ScoreID: \t7\n"
                     "Top list:\t10 (2)\n\n"
                     "Rank\tName                    \tSquad                   \tValue\n\n"
                     "   1\tAce                     \tRed                     \t120\n"
                     "   2\tAbcdefghijklmnopqrstuvwx\t                        \t1.500\t(3/2)\n"));
  // The bar shows 100 × rows done / (rows + 1) in whole numbers: two rows give 0, 33 and 66. It
  // does not reach 100 here.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"caption Rankmere: Writing TopPts.txt ...",
                                                  "bar 0", "bar 33", "bar 66"}));

  // The squad report has its own file name with "_Sq" and leaves out the squad column.
  Fill(list, {{"Alpha", "", "12", 1}});
  dialog::WriteTextList(report, list, K::SquadWins);
  const std::string squad = ReadFile("Wins_Sq.txt");
  EXPECT_NE(squad.find(WithCrLf("Top list:\t10 (1)\n\n"
                                "Rank\tName                    \tValue\n\n"
                                "   1\tAlpha                   \t12\n")),
            std::string::npos);
}

TEST_F(ListWritersTest, DialogHtmlPagesWriteOpeningTagsOnlyAndAlwaysTheFooter) {
  // A pilot without a squad has a single space here, and the cell keeps it, so "<TD> " is
  // expected. Markup in names is escaped as on the console pages, though cells and rows are
  // written without end tags.
  Fill(list, {{"A&B<C>\"D\"", "<x>", "120", 2}, {"Bob", " ", "7", 1}});
  dialog::WriteHtmlList(report, list, K::PilotTotalPoints);
  EXPECT_EQ(ReadFile("TopPts.html"),
            WithCrLf("<HTML>\n\n<HEAD>\n"
                     "\t<TITLE>Rankmere Results</TITLE>\n"
                     "</HEAD>\n\n<BODY>\n"
                     "<H1>Top 10</H1>\n"
                     "<H2>Total Points</H2><BR>\n"
                     "<TABLE BORDER=1>\n"
                     "<TR><TH>Rank<TH>Name<TH>Squad<TH>Value\n"
                     "<TR><TD>1<TD>A&amp;B&lt;C&gt;&quot;D&quot;<TD>&lt;x&gt;<TD>120\n"
                     "<TR><TD>2<TD>Bob<TD> <TD>7\n"
                     "</TABLE>\n\n"
                     "<P>\n<HR>\n<FONT SIZE=-2>\n"
                     "****** R A N K M E R E  v1.46 ******<BR>\n"
                     "by Quillvane<BR>\n<BR>\n"
                     "OutFile:\tTopPts.html<BR>\n"
                     "Run Date: \t07/07/01 09:30:41<BR>\n"
                     "ScoreID: \t7<BR>\n"
                     "Top list:\t10 (2)<BR>\n<BR>\n"
                     "</BODY>\n</HTML>\n"));

  Fill(list, {{"Alpha", "", "12", 1}});
  dialog::WriteHtmlList(report, list, K::SquadWins);
  // In a squad list the column of names is headed "Squad" and not "Name". The heading is "Squad
  // Total Wins", where the console page says "Most Wins".
  EXPECT_NE(ReadFile("Wins_Sq.html")
                .find(WithCrLf("<H2>Squad Total Wins</H2><BR>\n"
                               "<TABLE BORDER=1>\n"
                               "<TR><TH>Rank<TH>Squad<TH>Value\n"
                               "<TR><TD>1<TD>Alpha<TD>12\n"
                               "</TABLE>\n")),
            std::string::npos);
}

TEST_F(ListWritersTest, DialogGroupPageHasNoFooterAndEndsWithTheBackLink) {
  OnlyPilotLists({K::PilotWins, K::PilotRatio});
  testing::MemoryDialogFiles files;
  dialog::GroupPage page;
  // ASSERT, because the sections that follow need an opened page.
  ASSERT_TRUE(page.BeginGroupPage(files, report, state.settings, StatSubject::kPilot));
  Fill(list, {{"Ann", "Red", "8", 8}});
  page.WriteGroupSection(report, list, K::PilotWins);
  // The dialog ratio text has four dashes and a tab where the console text has three dashes and a
  // space. Both print the given text and not the 1000012, which just ranks Bob above Ann.
  Fill(list, {{"Bob", " ", "----\t(12/0)", 1000012}, {"Ann", "Red", "1.500\t(3/2)", 1.5}});
  page.WriteGroupSection(report, list, K::PilotRatio);
  page.EndGroupPage(report);

  EXPECT_EQ(ReadFile("stats_pilot.html"),
            WithCrLf("<HTML>\n\n<HEAD>\n"
                     "\t<TITLE>Rankmere Results</TITLE>\n"
                     "</HEAD>\n\n<BODY>\n"
                     "<A NAME=\"Top\">\n"
                     "<H1>Pilot Statistics</H1>\n<P>\n"
                     "<A HREF=\"stats_pilot.html#Wins\">Wins</A><BR>\n"
                     "<A HREF=\"stats_pilot.html#Ratio\">Ratio</A><BR>\n"
                     "<A NAME=\"Wins\"><H3>Top 10 Wins</H3>\n"
                     "<TABLE BORDER=1>\n"
                     "<TR><TH>Rank<TH>Name<TH>Squad<TH>Value\n"
                     "<TR><TD>1<TD>Ann<TD>Red<TD>8\n"
                     "</TABLE>\n\n<P>\n\n"
                     "<A HREF=\"stats_pilot.html#Top\">Back to top</A>"
                     "<A NAME=\"Ratio\"><H3>Top 10 Ratio</H3>\n"
                     "<TABLE BORDER=1>\n"
                     "<TR><TH>Rank<TH>Name<TH>Squad<TH>Value\n"
                     "<TR><TD>1<TD>Bob<TD> <TD>----\t(12/0)\n"
                     "<TR><TD>2<TD>Ann<TD>Red<TD>1.500\t(3/2)\n"
                     "</TABLE>\n\n<P>\n\n"
                     "<A HREF=\"stats_pilot.html#Top\">Back to top</A>"));
  // The bar starts again at 0 for each section: one row gives 0 and 50, two rows give 0, 33 and
  // 66. Beginning and ending the page add no call.
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "caption Rankmere: Writing Wins to group ...", "bar 0", "bar 50",
                            "caption Rankmere: Writing Ratio to group ...", "bar 0", "bar 33",
                            "bar 66"}));
}

TEST_F(ListWritersTest, DialogSquadGroupIndexListsOnlyTheEnabledSquadLists) {
  // Just the rating is turned off. The other seven squad lists are on by default, and the index
  // has to show those seven.
  state.settings.Squad.DoRating = false;
  state.settings.User.DoRating = true;  // the pilot switch of the same name does not count
  testing::MemoryDialogFiles files;
  dialog::GroupPage page;
  ASSERT_TRUE(page.BeginGroupPage(files, report, state.settings, StatSubject::kSquad));
  // No section is written in between, so the index can come from the settings alone, and the page
  // must end right after it.
  page.EndGroupPage(report);
  const std::string text = ReadFile("stats_squad.html");
  const std::string index =
      WithCrLf("<H1>Squad Statistics</H1>\n<P>\n"
               "<A HREF=\"stats_squad.html#Total Points\">Total Points</A><BR>\n"
               "<A HREF=\"stats_squad.html#Average Points\">Average Points</A><BR>\n"
               "<A HREF=\"stats_squad.html#Wins\">Wins</A><BR>\n"
               "<A HREF=\"stats_squad.html#Losses\">Losses</A><BR>\n"
               "<A HREF=\"stats_squad.html#Ratio\">Ratio</A><BR>\n"
               "<A HREF=\"stats_squad.html#Average Kill\">Average Kill</A><BR>\n"
               "<A HREF=\"stats_squad.html#Members\">Members</A><BR>\n");
  ASSERT_GE(text.size(), index.size());
  EXPECT_EQ(text.substr(text.size() - index.size()), index);
}

TEST_F(ListWritersTest, DialogReportThatCannotBeCreatedIsShownAndSkipped) {
  // A directory of the same name stands in the way, so the file cannot be created.
  std::filesystem::create_directory("TopPts.txt");
  Fill(list, {{"Ann", "Red", "8", 8}});
  dialog::WriteTextList(report, list, K::PilotTotalPoints);
  dialog::WriteHtmlList(report, list, K::PilotTotalPoints);
  // The message is the first call the host sees: no caption is shown for a report that did not
  // open. The HTML page, whose name is free, follows at once with its caption.
  EXPECT_EQ(host.calls.front(), "message Unable to open output file TopPts.txt.|Error|error");
  EXPECT_EQ(host.calls.at(1), "caption Rankmere: Writing TopPts.html ...");
  EXPECT_NE(ReadFile("TopPts.html").find("<TD>Ann<TD>Red<TD>8"), std::string::npos);
}

TEST_F(ListWritersTest, DialogWriteFailureAfterOpeningIsShownAndTheRunGoesOn) {
  // Two of the three outputs open and then refuse their data. TopPts.html stays an ordinary file,
  // to show that a failed report does not hold up the next one.
  if (!testing::MakeFullDevice("TopPts.txt") || !testing::MakeFullDevice("stats_pilot.html"))
    GTEST_SKIP() << "no device node can be made here (needs root)";
  Fill(list, {{"Ann", "Red", "8", 8}});
  dialog::WriteTextList(report, list, K::PilotTotalPoints);
  dialog::WriteHtmlList(report, list, K::PilotTotalPoints);
  testing::MemoryDialogFiles files;
  dialog::GroupPage page;
  // Beginning the page succeeds because opening does. The failure is reported by EndGroupPage, so
  // its result has to be checked even when the page began well.
  ASSERT_TRUE(page.BeginGroupPage(files, report, state.settings, StatSubject::kPilot));
  EXPECT_FALSE(page.EndGroupPage(report));  // the pass stops: later passes do not run

  // Captions and bar positions are recorded in the same list, so the messages are picked out by
  // their prefix before the comparison.
  std::vector<std::string> messages;
  for (const std::string& call : host.calls)
    if (call.rfind("message ", 0) == 0) messages.push_back(call);
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "message Unable to write output file TopPts.txt.|Error|error",
                          "message Unable to write output file stats_pilot.html.|Error|error"}));
  EXPECT_NE(ReadFile("TopPts.html").find("<TD>Ann<TD>Red<TD>8"), std::string::npos);
}

}  // namespace
}  // namespace zs
