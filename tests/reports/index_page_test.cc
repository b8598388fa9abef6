/*
 * Tests the index page that links the reports of a run, together with the two conversions it rests
 * on: PercentEncodePath for the links and PageText for what a reader sees. The fixture holds a
 * scratch directory, a fixed clock and a ReportRun whose written_reports list stands between the
 * report writers and the index. Most tests fill that list by hand, call Write and compare the
 * page, the echoed text or the notes. The last test runs the real writers instead and checks what
 * they put into the list.
 */
#include "core/reports/index_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/platform.h"
#include "core/reports/group_page.h"
#include "core/reports/text_list.h"
#include "core/reports/usage_report.h"
#include "tests/support/fakes.h"
#include "tests/support/report_run.h"
#include "tests/support/scoped_state.h"
#include "tests/support/system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace zs {
namespace {

using testing::PercentDecoded;
using testing::ReadFile;
using testing::ReportRun;
using testing::TempDir;
using testing::WithCrLf;

constexpr int64_t kNow = 994498241;  // Sat Jul 07 09:30:41 2001 UTC
// Recorded paths use the platform's separator, while the links in the page use a slash, so the
// tests build paths with this and expect slashes in the HTML.
const std::string kSep(1, kPathSeparator);

// A byte outside the kept set becomes a percent sign and two upper-case hex digits: the space in
// "My Zone" is 0x20 and gives %20, and byte 0x01 gives %01 with its leading zero. The slash stays
// because it parts the folder from the file.
TEST(PercentEncodePathTest, KeepsUnreservedBytesAndSlashesOnly) {
  const struct {
    std::string path;
    std::string href;
  } cases[] = {
      {"PilotStats3.html", "PilotStats3.html"},
      {"My Zone/Wins.html", "My%20Zone/Wins.html"},
      {"a-b_c.d~e/", "a-b_c.d~e/"},
      // A name that would start a scheme, a query, a fragment or an escape of its own.
      {"javascript:alert(1)/x", "javascript%3Aalert%281%29/x"},
      {"?#%&\"<>'", "%3F%23%25%26%22%3C%3E%27"},
      {"Z\xF6ne\x7F\xFF\x01", "Z%F6ne%7F%FF%01"},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncodePath(c.path), c.href) << c.path;

  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  const std::string href = PercentEncodePath(every_byte);
  // The first check shows that nothing outside the allowed set gets through. The second, by
  // decoding again, shows that no byte was lost or changed on the way.
  EXPECT_EQ(href.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                   "0123456789-._~/%"),
            std::string::npos);
  EXPECT_EQ(PercentDecoded(href), every_byte);
}

// Bytes that already form valid UTF-8 win over the named charset; otherwise the charset decides.
// In windows-1252 byte F6 becomes C3 B6 and byte 80 becomes the three bytes E2 82 AC. Control
// bytes other than the tab, NUL and 7F included, turn into U+FFFD (EF BF BD), so "a", NUL, "b"
// comes out as five bytes.
TEST(PageTextTest, KeepsUtf8AndReadsOtherBytesInTheNameCharset) {
  const struct {
    std::string charset;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"windows-1252", "My Zone", "My Zone"},
      {"windows-1252", "Z\xC3\xB6ne", "Z\xC3\xB6ne"},           // UTF-8 already
      {"windows-1252", "Z\xF6ne \x80", "Z\xC3\xB6ne \xE2\x82\xAC"},
      {"iso-8859-5", "\xB0\xB1", "\xD0\x90\xD0\x91"},
      {"utf-8", "Z\xF6ne", "Z\xEF\xBF\xBDne"},                  // a malformed sequence
      {"no-such-set", "Z\xF6ne", "Z\xC3\xB6ne"},                // read as Latin-1
      {"windows-1252", "a\tb\x01\x1F\x7F", "a\tb\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"windows-1252", std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset + " " + c.bytes);
    const std::string text = PageText(c.bytes, NameCharset(c.charset));
    EXPECT_EQ(text, c.text);
    EXPECT_TRUE(IsValidUtf8(text));
  }
}

// Keeps the diagnostics as well as what the base class records, so that a test can compare the
// exact notes and their order.
class NotingReporter : public testing::RecordingReporter {
 public:
  void Diagnose(std::string_view text) override { notes.emplace_back(text); }
  std::vector<std::string> notes;
};

// Members are built in the order they are declared: the constructor body needs dir, and state is
// made from reporter and clock, so those come before it. The UTC zone makes the local time printed
// for kNow the same on every machine.
class IndexPageTest : public ::testing::Test {
 protected:
  IndexPageTest() {
    // The directory setting carries its own trailing separator. Out() builds the same text with a
    // file name appended, so its results match the recorded paths byte for byte.
    state.settings.Output.Directory = dir.path() + kSep;
    state.current_score_id = 3;
  }

  std::string Out(const std::string& relative) const { return dir.path() + kSep + relative; }
  std::string Index() const { return ReadFile(Out("index.html")); }

  // The sections follow the score IDs given here, while the links come from state.written_reports.
  // A test has to set that list before it calls this.
  void Write(const std::vector<console::IndexScoreId>& score_ids) {
    console::WriteIndexPage(state.RunReport(), score_ids, state.written_reports);
  }

  TempDir dir;
  testing::ScopedTimeZone zone{"UTC"};
  NotingReporter reporter;
  testing::FixedClock clock{kNow};
  ReportRun state{reporter, clock};
};

TEST_F(IndexPageTest, LinksEachScoreIdsReportsUnderItsNameAndTheRunsReportsLast) {
  state.settings.Output.Title = "Caf\xE9 <Zone> & \"friends\"";
  // The records are deliberately out of page order. For score ID 3 the text file comes first here,
  // yet the page lists the two HTML files, in recorded order, ahead of it. The entry for 99 must
  // vanish, as that ID is not among those passed to Write.
  state.written_reports = {
      {3, Out("My Zone" + kSep + "Wins.txt")},
      {3, Out("My Zone" + kSep + "Wins.html")},
      {7, Out("7" + kSep + "PilotStats.html")},
      {3, Out("My Zone" + kSep + "PilotStats.html")},
      {std::nullopt, Out("Usage.txt")},
      {std::nullopt, Out("Usage.html")},
      {99, Out("99" + kSep + "NotOfThisRun.html")},
  };
  // One section of each sort: a name, no name, which gives the heading "Score ID 7", and a name
  // without a report, which gives a paragraph in place of a list. Entries recorded without a score
  // ID go under "Usage" at the end.
  Write({{3, "My Zone"}, {7, std::nullopt}, {12, "A&B \xE9"}});

  const std::string title = "Caf\xC3\xA9 &lt;Zone&gt; &amp; &quot;friends&quot;";
  EXPECT_EQ(Index(),
            WithCrLf("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                     "<title>" + title + "</title>\n</head>\n<body>\n"
                     "<h1>" + title + "</h1>\n"
                     "<p>Compiled on Sat Jul 07 09:30:41 2001</p>\n"
                     "<h2>My Zone</h2>\n<ul>\n"
                     "<li><a href=\"My%20Zone/Wins.html\">Pilot Wins</a></li>\n"
                     "<li><a href=\"My%20Zone/PilotStats.html\">All pilot lists</a></li>\n"
                     "<li><a href=\"My%20Zone/Wins.txt\">Pilot Wins (text)</a></li>\n"
                     "</ul>\n"
                     "<h2>Score ID 7</h2>\n<ul>\n"
                     "<li><a href=\"7/PilotStats.html\">All pilot lists</a></li>\n"
                     "</ul>\n"
                     "<h2>A&amp;B \xC3\xA9</h2>\n<p>No reports were written.</p>\n"
                     "<h2>Usage</h2>\n<ul>\n"
                     "<li><a href=\"Usage.html\">Usage figures</a></li>\n"
                     "<li><a href=\"Usage.txt\">Usage figures (text)</a></li>\n"
                     "</ul>\n"
                     "</body>\n</html>\n"));
  EXPECT_EQ(reporter.echoed, "Writing '" + Out("index.html") + "' ... Done\n");
  EXPECT_TRUE(reporter.notes.empty());
}

TEST_F(IndexPageTest, LinksReadAsWhatEachReportIs) {
  const struct {
    std::string file;
    std::string text;
  } cases[] = {
      {"TotPts3.html", "Pilot Total Points"},  {"SqTotPts3.html", "Squad Total Points"},
      {"SqMembers3.txt", "Squad Members (text)"}, {"Rating3.txt", "Pilot Rating (text)"},
      {"SquadStats3.html", "All squad lists"},  {"Stats3.json", "All lists (JSON)"},
      {"Wins.html", "Pilot Wins"},              {"Own<3>.html", "Own&lt;3&gt;.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    state.written_reports = {{3, Out(c.file)}};
    Write({{3, std::nullopt}});
    // The closing bracket before the text and the end tags after it pin the whole link text, so a
    // longer text around the expected one does not pass.
    EXPECT_NE(Index().find(">" + c.text + "</a></li>"), std::string::npos) << Index();
  }
}

TEST_F(IndexPageTest, HeadTakesTheViewportAndTheStyleSheetButNeverTheReportsCharset) {
  state.settings.Output.Viewport = true;
  state.settings.Output.StyleSheet = "/stats/style.css?a=1&b=2";
  // The index declares UTF-8 whatever this setting says, because its text has been converted to
  // UTF-8. The style sheet address is escaped for HTML but not percent-encoded: its ? and = stay,
  // and & becomes &amp;.
  state.settings.Output.Charset = "windows-1252";
  state.written_reports = {{std::nullopt, Out("Usage.html")}};
  Write({});
  EXPECT_TRUE(Index().starts_with(WithCrLf(
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Zone statistics</title>\n"
      "<link rel=\"stylesheet\" type=\"text/css\" href=\"/stats/style.css?a=1&amp;b=2\">\n"
      "</head>\n")))
      << Index();
}

TEST_F(IndexPageTest, HostileZoneNamesStayTextAndLinksNameTheirBytes) {
  std::string every_byte;
  for (int b = 1; b < 256; ++b) {
    // A slash or the separator would split the name into two folders, and the link could no longer
    // be compared with a single name.
    if (b != '/' && b != kPathSeparator) every_byte += static_cast<char>(b);
  }
  const std::string markup = "\"><script>alert(1)</script>";
  state.written_reports = {{3, Out(every_byte + kSep + "Wins.html")},
                          {4, Out(markup + kSep + "Wins.html")}};
  Write({{3, every_byte}, {4, markup}});
  const std::string page = Index();
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("<h2>&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;</h2>"),
            std::string::npos);
  EXPECT_TRUE(IsValidUtf8(page));
  // Each link, read back as a browser reads it, names the folder's bytes.
  std::vector<std::string> hrefs;
  for (size_t at = page.find("href=\""); at != std::string::npos;
       at = page.find("href=\"", at + 1)) {
    // Six is the length of the text href=" itself. A quote within a name is written as %22, so the
    // next quote found is the one that ends the attribute.
    const size_t start = at + 6;
    hrefs.push_back(page.substr(start, page.find('"', start) - start));
  }
  ASSERT_EQ(hrefs.size(), 2u);
  // The heading may show converted text, but the link must keep the original bytes, or it would
  // name a folder that does not exist.
  EXPECT_EQ(PercentDecoded(hrefs[0]), every_byte + "/Wins.html");
  EXPECT_EQ(PercentDecoded(hrefs[1]), markup + "/Wins.html");
}

TEST_F(IndexPageTest, WhatCannotBeLinkedOrTitledIsNoted) {
  state.settings.Output.Title = "";
  Write({{3, std::nullopt}});
  EXPECT_NE(Index().find("<title>Zone statistics</title>"), std::string::npos);
  EXPECT_NE(Index().find("<h2>Score ID 3</h2>\r\n<p>No reports were written.</p>"),
            std::string::npos);
  const std::string index = Out("index.html");
  // Both notes start with the path of the index, and the one about the title comes first. Neither
  // stops the page from being written.
  EXPECT_EQ(reporter.notes,
            (std::vector<std::string>{
                index + ": Title is empty; the index is titled \"Zone statistics\"",
                index + ": the run wrote no report to link; the index names the score IDs only"}));

  // With no Directory a zone map name from the root puts the reports where no relative link
  // reaches; one after a Directory is inside it.
  reporter.notes.clear();
  state.settings.Output.Title = "T";
  // With an empty Directory the index is written to the current directory. Making that the scratch
  // directory lets Index() find the page there.
  testing::ScopedCurrentDirectory current{dir.path()};
  state.settings.Output.Directory = "";
  state.written_reports = {{3, kSep + "srv" + kSep + "Wins.html"}, {3, "Zone" + kSep + "Wins.txt"}};
  Write({{3, std::nullopt}});
  EXPECT_EQ(reporter.notes, (std::vector<std::string>{"index.html: " + kSep + "srv" + kSep +
                                                      "Wins.html lies outside the index's "
                                                      "folder; it is not linked"}));
  EXPECT_EQ(Index().find("srv"), std::string::npos);
  EXPECT_NE(Index().find("<a href=\"Zone/Wins.txt\">"), std::string::npos);

  reporter.notes.clear();
  state.settings.Output.Directory = "out" + kSep;
  // The directory "out/" followed by a zone name that starts with a separator gives a doubled
  // separator. The link drops both and reads srv/Wins.html, relative to the index in the same
  // folder.
  state.written_reports = {{3, "out" + kSep + kSep + "srv" + kSep + "Wins.html"}};
  testing::MakeFolder(dir.path() + kSep + "out");
  Write({{3, std::nullopt}});
  EXPECT_TRUE(reporter.notes.empty());
  EXPECT_NE(ReadFile(Out("out" + kSep + "index.html")).find("<a href=\"srv/Wins.html\">"),
            std::string::npos);
}

TEST_F(IndexPageTest, APageThatCannotBeCreatedEndsTheRun) {
  // This folder is never made, so the page cannot be opened. The fatal error arrives as an
  // exception, and the line after Write is reached just when no error was raised.
  state.settings.Output.Directory = Out("missing") + kSep;
  try {
    Write({});
    ADD_FAILURE() << "the run went on";
  } catch (const testing::FatalErrorCalled& error) {
    EXPECT_EQ(error.text, "Unable to open file for index output");
  }
}

// Every writer records the file it completed, under its score ID or, for the usage figures,
// under none; the index links exactly those.
TEST_F(IndexPageTest, WritersRecordTheFilesTheyComplete) {
  state.settings.Output.UseSubDir = true;
  state.settings.Output.Text = true;
  testing::MakeFolder(Out("Arena"));
  // The list writers put their files in this folder, under names without the score ID. The usage
  // reports still go to the output directory itself.
  state.subdirectory_path = Out("Arena") + kSep;
  state.settings.User = ExtractSettings::UserSection{false, false, false, false,
                                                     false, false, false, false};
  state.settings.User.DoWins = true;
  console::WriteTextList(state.Report(), state.top_list, StatKind::PilotWins);
  console::GroupPage page;
  page.BeginGroupPage(state.Report(), StatSubject::kPilot);
  page.WriteGroupSection(state.Report(), state.top_list, StatKind::PilotWins);
  page.EndGroupPage(state.Report());
  console::WriteUsageReports(state.RunReport(), UsageFigures());

  // The order is that in which the reports were finished, and the ID 3 comes from current_score_id
  // in the fixture. The group page gives one record, not one for each section.
  const std::vector<std::pair<std::optional<uint32_t>, std::string>> expected = {
      {3, Out("Arena" + kSep + "Wins.txt")},
      {3, Out("Arena" + kSep + "PilotStats.html")},
      {std::nullopt, Out("Usage.txt")},
      {std::nullopt, Out("Usage.html")},
  };
  std::vector<std::pair<std::optional<uint32_t>, std::string>> recorded;
  for (const console::WrittenReport& report : state.written_reports)
    recorded.emplace_back(report.score_id, report.path);
  EXPECT_EQ(recorded, expected);
  for (const auto& [score_id, path] : recorded) EXPECT_TRUE(testing::FileExists(path)) << path;
}

}  // namespace
}  // namespace zs
