// End-to-end runs of the built tallyhawk that write the pilot lists of a small zone as text
// reports, per-list HTML pages and the grouped pilot page.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>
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
using testing::kBanner;
using testing::kComplete;
using testing::kErrorEnd;
using testing::kSquadListsOff;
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

// The 7th shows the zero-padded day; Central European summer time is two hours ahead of UTC in
// July.
constexpr char kTime[] = "2001-07-07 09:30:41";
constexpr char kTz[] = "CET-1CEST";
constexpr char kDate[] = "Sat Jul 07 09:30:41 2001";

constexpr char kLoaded[] =
    "Loading settings from 'tallyhawk.ini' ... Done\n"
    "Loading users . Done\nRead 8 users\n"
    "Loading squads . Done\nRead 2 squads\n"
    "Loading scores . Done\nRead 10 scores\n\n";
constexpr char kRule[] = "--------------------------\n";

// A pilot as the lists show it: in text files unchanged, on HTML pages escaped (written out here
// by hand, so that the pages are checked against the intended markup).
struct Shown {
  std::string name, squad, html_name, html_squad;
};

const std::string kRedBlue = "Red & <Blue>";
const std::string kRedBlueHtml = "Red &amp; &lt;Blue&gt;";
const Shown kAnn = {"Ann \"A\" <&>", kRedBlue, "Ann &quot;A&quot; &lt;&amp;&gt;", kRedBlueHtml};
const Shown kBob = {"Bob", "Plain", "Bob", "Plain"};
// Squad 9 does not exist: the squad column stays empty.
const Shown kLong25 = {"TwentyFiveCharacterName25", "", "TwentyFiveCharacterName25", ""};
const Shown kLong32 = {"ThirtyTwoCharacterPilotName_0032", kRedBlue,
                       "ThirtyTwoCharacterPilotName_0032", kRedBlueHtml};
const Shown kZero = {"Zero", "Plain", "Zero", "Plain"};
const Shown kDee = {"Dee", "Plain", "Dee", "Plain"};
const Shown kEve = {"Eve", kRedBlue, "Eve", kRedBlueHtml};
const Shown kFay = {"Fay", "Plain", "Fay", "Plain"};

// The zone. Score ID 3 holds pilots 1 to 7 (pilot 5 without kills, pilots 5, 6 and 7 without
// deaths, pilot 4 with KP + FP above 2^32) and a record of the missing pilot 99 whose figures
// would top every list; score ID 5 holds pilots 8 and 1. Record numbers stay below 100, so the
// score table has 100 slots and a pilot offered at slot 10, 20 ... 90 brings a filtering dot.
void WriteZone(const TempDir& dir) {
  const struct {
    uint32_t id;
    const char* name;
    uint32_t squad;
  } pilots[] = {{1, "Ann \"A\" <&>", 1},
                {2, "Bob", 2},
                {3, "TwentyFiveCharacterName25", 9},
                {4, "ThirtyTwoCharacterPilotName_0032", 1},
                {5, "Zero", 2},
                {6, "Dee", 2},
                {7, "Eve", 1},
                {8, "Fay", 2}};
  std::string users;
  for (const auto& p : pilots) {
    PilotRecord pilot;
    pilot.UserID = p.id;
    pilot.SquadID = p.squad;
    pilot.Name = NameText(p.name);
    users += EncodePilotRecord(pilot, 0xA5);
  }
  std::string squads;
  for (const auto& [id, name] : {std::pair<uint32_t, std::string>{1, kRedBlue}, {2, "Plain"}}) {
    SquadRecord squad;
    squad.SquadID = id;
    squad.Name = NameText(name);
    squads += EncodeSquadRecord(squad, 0xA5);
  }
  const struct {
    uint32_t record, score_id, user;
    uint16_t kills, deaths;
    uint32_t kill_points, flag_points;
  } scores[] = {
      {5, 3, 4, 3, 2, 4000000000u, 1000000000u},
      {10, 3, 7, 5, 0, 500, 0},
      {20, 3, 2, 20, 1, 2000, 300},
      {30, 3, 99, 999, 0, 3999999999u, 3999999999u},
      {35, 3, 1, 41, 20, 1000, 1300},
      {40, 3, 6, 12, 0, 0, 50},
      {50, 3, 5, 0, 0, 1000000, 0},
      {60, 3, 3, 7, 14, 700, 0},
      {70, 5, 8, 1, 1, 10, 10},
      {90, 5, 1, 30000, 0, 4294967295u, 4294967295u},
  };
  // Written in reverse: ties must follow the record numbers, not the order in the file.
  std::string score_bytes;
  for (const auto& s : scores) {
    ScoreRecord score;
    score.RecordNumber = s.record;
    score.ScoreID = s.score_id;
    score.UserID = s.user;
    score.Kills = s.kills;
    score.Deaths = s.deaths;
    score.KillPoints = s.kill_points;
    score.FlagPoints = s.flag_points;
    score_bytes = EncodeScoreRecord(score, 0xA5) + score_bytes;
  }
  WriteFile(dir / "user.dat", users);
  WriteFile(dir / "squad.dat", squads);
  WriteFile(dir / "score.dat", score_bytes);
}

struct Row {
  Shown pilot;
  std::string value;
};

// The pilot statistics in the order the pass builds them.
struct Stat {
  std::string display, stem, heading, filtering, key;
};
const std::array<Stat, 8> kStats = {{
    {"Total Points", "TotPts", "<H2>Total Points</H2><BR>", "Filtering pilot total points .",
     "DoTotalPoints"},
    {"Flag Points", "FlagPts", "<H2>Flag Points</H2><BR>", "Filtering pilot flag points .",
     "DoFlagPoints"},
    {"Kill Points", "KillPts", "<H2>Kill Points</H2><BR>", "Filtering pilot kill points .",
     "DoKillPoints"},
    {"Average Kill", "AvgKill", "<H2>Average Kill</H2><BR>", "Filtering pilot avg kill points .",
     "DoAvgKill"},
    {"Wins", "Wins", "<H2>Most Wins</H2><BR>", "Filtering pilot wins .", "DoWins"},
    {"Losses", "Losses", "<H2>Most Losses</H2><BR>", "Filtering pilot losses .", "DoLosses"},
    {"Ratio", "Ratio", "<H2>Win:Loss Ratio</H2><BR>", "Filtering pilot ratio .", "DoRatio"},
    {"Rating", "Rating", "<H2>Best Rating</H2><BR>", "Filtering pilot rating .", "DoRating"},
}};
// The index of the grouped page lists Kill Points before Flag Points and Average Kill late.
constexpr std::array<int, 8> kIndexOrder = {0, 2, 1, 4, 5, 6, 3, 7};

// One score ID's full lists (MinKills 0, TopX large enough for all), worked out from the
// records above, and the filtering dots of each statistic.
struct ScoreLists {
  uint32_t score_id;
  std::array<std::vector<Row>, 8> rows;
  std::array<int, 8> filtering_dots;
};

const ScoreLists kScore3 = {
    3,
    {{
        // KP + FP in 64 bits; Bob (record 20) ties with Ann (record 35) and comes first.
        {{kLong32, "5000000000"},
         {kZero, "1000000"},
         {kBob, "2300"},
         {kAnn, "2300"},
         {kLong25, "700"},
         {kEve, "500"},
         {kDee, "50"}},
        {{kLong32, "1000000000"},
         {kAnn, "1300"},
         {kBob, "300"},
         {kDee, "50"},
         {kEve, "0"},
         {kZero, "0"},
         {kLong25, "0"}},
        {{kLong32, "4000000000"},
         {kZero, "1000000"},
         {kBob, "2000"},
         {kAnn, "1000"},
         {kLong25, "700"},
         {kEve, "500"},
         {kDee, "0"}},
        // Zero has no kills and stays out although MinKills is 0.
        {{kLong32, "1333333333.3"},
         {kEve, "100.0"},
         {kBob, "100.0"},
         {kLong25, "100.0"},
         {kAnn, "24.4"},
         {kDee, "0.0"}},
        {{kAnn, "41"},
         {kBob, "20"},
         {kDee, "12"},
         {kLong25, "7"},
         {kEve, "5"},
         {kLong32, "3"},
         {kZero, "0"}},
        {{kAnn, "20"},
         {kLong25, "14"},
         {kLong32, "2"},
         {kBob, "1"},
         {kEve, "0"},
         {kDee, "0"},
         {kZero, "0"}},
        // Deathless pilots first, by kills, although Eve's record comes first.
        {{kDee, "--- (12/0)"},
         {kEve, "--- (5/0)"},
         {kBob, "20.000 (20/1)"},
         {kAnn, "2.050 (41/20)"},
         {kLong32, "1.500 (3/2)"},
         {kLong25, "0.500 (7/14)"}},
        // 10 x (KP + 10 x surplus) / (K + 100) in 64 bits, truncated; 7 kills against 14 deaths
        // count no surplus.
        {{kLong32, "388349515"},
         {kBob, "182"},
         {kAnn, "85"},
         {kLong25, "65"},
         {kEve, "52"},
         {kDee, "10"}},
    }},
    // Offered at slots 10, 20, 40, 50 and 60; Zero's slot 50 is not offered where kills count.
    {5, 5, 5, 4, 5, 5, 4, 4},
};

const ScoreLists kScore5 = {
    5,
    {{
        {{kAnn, "8589934590"}, {kFay, "20"}},
        {{kAnn, "4294967295"}, {kFay, "10"}},
        {{kAnn, "4294967295"}, {kFay, "10"}},
        {{kAnn, "143165.6"}, {kFay, "10.0"}},
        {{kAnn, "30000"}, {kFay, "1"}},
        {{kFay, "1"}, {kAnn, "0"}},
        {{kAnn, "--- (30000/0)"}, {kFay, "1.000 (1/1)"}},
        {{kAnn, "1426999"}, {kFay, "0"}},
    }},
    // Offered at slots 70 and 90.
    {2, 2, 2, 2, 2, 2, 2, 2},
};

struct Output {
  bool text = true, html = true, group = false, subdir = false, footer = true;
  std::string style_sheet = {};
  std::string directory = {};  // as given, without a final separator
  uint32_t top_x = 7;
  uint32_t score_id = 3;  // 0: every score ID
  std::array<bool, 8> enabled = {true, true, true, true, true, true, true, true};
};

std::string Flag(bool on) { return on ? "1" : "0"; }

std::string SettingsFile(const Output& out) {
  std::string ini = "[General]\nMinKills=0\nScoreID=";
  ini += std::to_string(out.score_id);
  ini += "\nTopX=";
  ini += std::to_string(out.top_x);
  ini += "\n[User]\n";
  for (size_t i = 0; i < kStats.size(); ++i) {
    ini += kStats[i].key + "=" + Flag(out.enabled[i]) + "\n";
  }
  // The squad and usage passes stay off, so only the pilot pass speaks.
  ini += kSquadListsOff;
  ini += "[Usage]\n";
  ini += kUsageSwitchesOff;
  ini += "[Output]\nText=" + Flag(out.text) + "\nHTML=" + Flag(out.html) +
         "\nHTMLGroup=" + Flag(out.group) + "\nFooter=" + Flag(out.footer) +
         "\nStyleSheet=" + out.style_sheet + "\nDirectory=" + out.directory +
         "\nUseSubDir=" + Flag(out.subdir) + "\n";
  return ini;
}

std::string Pad(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string Dots(int count) { return std::string(static_cast<size_t>(count), '.'); }

// Progress while n rows are written: a dot after each row k where 100 k / n is a multiple of 10.
std::string RowDots(size_t n) {
  std::string dots;
  for (size_t k = 1; k <= n; ++k) {
    if (100 * k / n % 10 == 0) dots += '.';
  }
  return dots;
}

struct Expected {
  std::map<std::string, std::string> files;  // relative path -> content with LF line ends
  std::string console;                       // from the first score ID header to the end
};

std::string HtmlHead(const Output& out) {
  std::string head = "<HTML>\n\n<HEAD>\n\t<TITLE>Tallyhawk Results</TITLE>\n";
  if (!out.style_sheet.empty()) {
    head += "\t<LINK REL=STYLESHEET TYPE=\"text/css\" HREF=\"" + out.style_sheet + "\">\n";
  }
  return head + "</HEAD>\n\n<BODY>\n";
}

std::string HtmlFooterTop(const std::string& path, uint32_t score_id) {
  return "<P>\n<HR>\n<FONT SIZE=-2>\n****** T A L L Y H A W K  v0.2 ******<BR>\n"
         "by Quillvane<BR>\n<BR>\nOutFile:\t" +
         path + "<BR>\nRun Date: \t" + kDate + "\n<BR>\nScoreID: \t" + std::to_string(score_id) +
         "<BR>\n";
}

std::string HtmlTable(const std::vector<Row>& rows) {
  std::string table =
      "<TABLE BORDER=1>\n<TR><TH>RANK</TH><TH>NAME</TH><TH>SQUAD</TH><TH>VALUE</TH></TR>\n";
  for (size_t k = 1; k <= rows.size(); ++k) {
    const Row& r = rows[k - 1];
    table += "<TR><TD>";
    table += std::to_string(k) + "</TD><TD>" + r.pilot.html_name + "</TD><TD>" +
             r.pilot.html_squad + "</TD><TD>" + r.value + "</TD></TR>\n";
  }
  return table + "</TABLE>\n\n";
}

// What a run writes for one score ID, laid out as the report formats describe.
void AddScoreId(const Output& out, const ScoreLists& lists, Expected& expected) {
  const std::string id = std::to_string(lists.score_id);
  const std::string top_x = std::to_string(out.top_x);
  const std::string prefix = out.directory.empty() ? "" : out.directory + kPathSeparator;
  const auto path = [&](const std::string& stem, const std::string& extension) {
    return out.subdir ? prefix + id + kPathSeparator + stem + extension
                      : prefix + stem + id + extension;
  };
  std::string& console = expected.console;
  console += kRule + ("SCORE ID " + id + "\n") + kRule;

  const std::string group_path = path("PilotStats", ".html");
  const std::string group_name = out.subdir ? "PilotStats.html" : "PilotStats" + id + ".html";
  std::string group = HtmlHead(out) + "<A NAME=\"Top\">\n<H1>Pilot Statistics</H1>\n" +
                      "Compiled on " + kDate + "\n<BR><BR>\n\n";
  for (int i : kIndexOrder) {
    if (!out.enabled[i]) continue;
    group += "<A HREF=\"" + group_name + "#" + kStats[i].display + "\">" + kStats[i].display +
             "</A><BR>\n";
  }
  group += "\n";

  for (size_t i = 0; i < kStats.size(); ++i) {
    if (!out.enabled[i]) continue;
    const Stat& stat = kStats[i];
    std::vector<Row> rows = lists.rows[i];
    if (rows.size() > out.top_x) rows.resize(out.top_x);
    const std::string n = std::to_string(rows.size());
    console += stat.filtering + Dots(lists.filtering_dots[i]) + " Done\n";
    if (out.text) {
      const std::string p = path(stat.stem, ".txt");
      std::string text = "****** T A L L Y H A W K  v0.2 ******\nby Quillvane\n\nOutFile:\t" + p +
                         "\nRun Date: \t" + kDate + "\nScoreID: \t" + id + "\nTop list:\t" +
                         top_x + " (" + n + ")\n\n" +
                         "Rank Name                     Squad                    Value   \n\n";
      for (size_t k = 1; k <= rows.size(); ++k) {
        text += Pad(std::to_string(k), 5) + Pad(rows[k - 1].pilot.name, 25) +
                Pad(rows[k - 1].pilot.squad, 25) + Pad(rows[k - 1].value, 8) + "\n";
      }
      expected.files[p] = text;
      console += "Writing '" + p + "' ." + RowDots(rows.size()) + " Done\n";
    }
    if (out.html) {
      const std::string p = path(stat.stem, ".html");
      std::string page = HtmlHead(out) + "<H1>Top " + top_x + "</H1>\n" + stat.heading + "\n" +
                         "Compiled on " + kDate + "\n<BR><BR>\n\n" + HtmlTable(rows);
      if (out.footer) {
        page += HtmlFooterTop(p, lists.score_id) + "Top list:\t" + top_x + " (" + n +
                ")<BR>\n<BR>\n";
      }
      expected.files[p] = page + "</BODY>\n</HTML>\n";
      console += "Writing '" + p + "' ." + RowDots(rows.size()) + " Done\n";
    }
    if (out.group) {
      group += "<HR>\n<A NAME=\"" + stat.display + "\">\n<H3>Top " + top_x + " " + stat.display +
               "</H3>\n" + HtmlTable(rows) + "<A HREF=\"" + group_name + "#Top\">Back to top</A>\n";
      console += "Writing " + stat.display + " to group ." + RowDots(rows.size()) + " Done\n";
    }
  }
  if (out.group) {
    if (out.footer) group += HtmlFooterTop(group_path, lists.score_id);
    expected.files[group_path] = group + "</BODY>\n</HTML>\n";
  }
  console += "\n\n";
}

struct Outcome {
  int status;
  std::string console;
};

Outcome Tallyhawk(const TempDir& dir) {
  ProgramRun run;
  run.program = TallyhawkPath();
  run.directory = dir.path();
  run.frozen_time = kTime;
  run.tz = kTz;
  const ProgramResult result = RunProgram(run);
  return {result.status, WithoutBuildDate(result.output)};
}

// Every file below the folder that the run wrote, apart from the inputs, the log and the map.
std::set<std::string> Reports(const TempDir& dir) {
  static const std::set<std::string> others = {"tallyhawk.ini", "tallyhawk.log", "zoneinfo.txt",
                                               "user.dat",      "squad.dat",     "score.dat"};
  std::set<std::string> names;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    const std::string name = fs::relative(entry.path(), dir.path()).string();
    if (!entry.is_directory() && !others.contains(name)) names.insert(name);
  }
  return names;
}

// Runs the zone in `dir` with `out` and checks the console, the log and every report file whole.
Outcome ExpectRun(const TempDir& dir, const Output& out,
                  const std::vector<const ScoreLists*>& score_ids, const std::string& run_lines) {
  WriteZone(dir);
  WriteFile(dir / "tallyhawk.ini", SettingsFile(out));
  if (!out.directory.empty()) testing::MakeFolder(dir / out.directory);
  Expected expected;
  for (const ScoreLists* lists : score_ids) AddScoreId(out, *lists, expected);
  const Outcome run = Tallyhawk(dir);
  EXPECT_EQ(run.status, 0);
  const std::string console =
      std::string(kBanner) + kLoaded + run_lines + "\n" + expected.console + kComplete;
  EXPECT_EQ(run.console, console);
  EXPECT_EQ(WithoutBuildDate(ReadFile(dir / "tallyhawk.log")), WithCrLf(console));
  std::set<std::string> names;
  for (const auto& [name, content] : expected.files) {
    names.insert(name);
    EXPECT_EQ(ReadFile(dir / name), WithCrLf(content)) << name;
  }
  EXPECT_EQ(Reports(dir), names);
  EXPECT_FALSE(FileExists(dir / "tallyhawk.err"));
  return run;
}

TEST(PilotListsTest, TextAndHtmlListsOfOneScoreId) {
  TempDir dir;
  const Outcome run = ExpectRun(dir, {}, {&kScore3}, "Processing single scoreID\n");
  // The console trail written out once in full: a filtering dot per tenth of the score table
  // where a pilot was offered, a writing dot per tenth of the rows.
  EXPECT_EQ(run.console, std::string(kBanner) + kLoaded +
                             "Processing single scoreID\n\n" + kRule + "SCORE ID 3\n" + kRule +
                             "Filtering pilot total points ...... Done\n"
                             "Writing 'TotPts3.txt' .. Done\n"
                             "Writing 'TotPts3.html' .. Done\n"
                             "Filtering pilot flag points ...... Done\n"
                             "Writing 'FlagPts3.txt' .. Done\n"
                             "Writing 'FlagPts3.html' .. Done\n"
                             "Filtering pilot kill points ...... Done\n"
                             "Writing 'KillPts3.txt' .. Done\n"
                             "Writing 'KillPts3.html' .. Done\n"
                             "Filtering pilot avg kill points ..... Done\n"
                             "Writing 'AvgKill3.txt' ... Done\n"
                             "Writing 'AvgKill3.html' ... Done\n"
                             "Filtering pilot wins ...... Done\n"
                             "Writing 'Wins3.txt' .. Done\n"
                             "Writing 'Wins3.html' .. Done\n"
                             "Filtering pilot losses ...... Done\n"
                             "Writing 'Losses3.txt' .. Done\n"
                             "Writing 'Losses3.html' .. Done\n"
                             "Filtering pilot ratio ..... Done\n"
                             "Writing 'Ratio3.txt' ... Done\n"
                             "Writing 'Ratio3.html' ... Done\n"
                             "Filtering pilot rating ..... Done\n"
                             "Writing 'Rating3.txt' ... Done\n"
                             "Writing 'Rating3.html' ... Done\n"
                             "\n\n" + kComplete);
  // Two rows spelled out: the 25-character name fills its column, the 32-character name pushes
  // its squad and value right, the missing squad is 25 blanks.
  const std::string wins = ReadFile(dir / "Wins3.txt");
  EXPECT_NE(wins.find("\r\n4    TwentyFiveCharacterName25                         7       \r\n"),
            std::string::npos)
      << wins;
  EXPECT_NE(wins.find("\r\n6    ThirtyTwoCharacterPilotName_0032Red & <Blue>             3       "
                      "\r\n"),
            std::string::npos)
      << wins;
  const std::string ratio = ReadFile(dir / "Ratio3.html");
  EXPECT_NE(ratio.find("<TR><TD>4</TD><TD>Ann &quot;A&quot; &lt;&amp;&gt;</TD>"
                       "<TD>Red &amp; &lt;Blue&gt;</TD><TD>2.050 (41/20)</TD></TR>\r\n"),
            std::string::npos)
      << ratio;
  EXPECT_NE(ratio.find("<TD>TwentyFiveCharacterName25</TD><TD></TD>"), std::string::npos);
}

TEST(PilotListsTest, GroupedPageAndOutputPlaces) {
  const struct {
    std::string name;
    Output out;
    std::string run_lines;  // between the loading lines and the first score ID
  } cases[] = {
      {"every form, subdirectory, style sheet, no footer",
       {.group = true, .subdir = true, .footer = false, .style_sheet = "<my> \"style\".css"},
       "Processing single scoreID\nStyle sheet defined: <my> \"style\".css\n"
       "Using subdirectories\n"},
      {"grouped page alone in the output directory",
       {.text = false, .html = false, .group = true, .directory = "out"},
       std::string("Processing single scoreID\nUsing output directory out") + kPathSeparator +
           "\n"},
      // Only some lists: the index and the sections hold just those, each in its own order.
      {"a few lists, grouped and as text",
       {.text = true,
        .html = false,
        .group = true,
        .enabled = {false, true, true, true, false, false, true, false}},
       "Processing single scoreID\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ExpectRun(dir, c.out, {&kScore3}, c.run_lines);
  }
}

TEST(PilotListsTest, TopXCutsTiesAndEmptyLists) {
  // At each cut the rows are the first TopX of the full list: an entry equal to the last row
  // kept stays out (TopX 3: Ann's 2300 total, TopX 5: Dee's and Zero's 0 losses).
  for (uint32_t top_x : {0u, 1u, 3u, 5u}) {
    SCOPED_TRACE(top_x);
    TempDir dir;
    ExpectRun(dir, {.group = true, .top_x = top_x}, {&kScore3}, "Processing single scoreID\n");
  }
  // TopX 0 written out: every list is empty, and written in every form.
  TempDir dir;
  ExpectRun(dir, {.top_x = 0}, {&kScore3}, "Processing single scoreID\n");
  const std::string text = ReadFile(dir / "Rating3.txt");
  EXPECT_TRUE(text.ends_with("Top list:\t0 (0)\r\n\r\n"
                             "Rank Name                     Squad                    Value   "
                             "\r\n\r\n"))
      << text;
  const std::string html = ReadFile(dir / "Rating3.html");
  EXPECT_NE(html.find("<TABLE BORDER=1>\r\n"
                      "<TR><TH>RANK</TH><TH>NAME</TH><TH>SQUAD</TH><TH>VALUE</TH></TR>\r\n"
                      "</TABLE>\r\n"),
            std::string::npos)
      << html;
}

TEST(PilotListsTest, EveryScoreIdGetsItsOwnLists) {
  // Seven pilots are offered in the collection at slots 10, 20, 40 ... 90; the missing pilot's
  // slot 30 brings no dot.
  const std::string sorting = "Sorting all scoreID's ........ Done, found 2 scoreID's\n";
  {
    TempDir dir;
    ExpectRun(dir, {.group = true, .score_id = 0}, {&kScore3, &kScore5}, sorting);
  }
  TempDir dir;
  ExpectRun(dir, {.text = true, .html = false, .subdir = true, .score_id = 0},
            {&kScore3, &kScore5}, sorting + "Using subdirectories\n");
}

std::string ErrorFile(const std::string& text) {
  return std::string(kDate) + "\r\n" + text + "\r\n\r\n";
}

TEST(PilotListsTest, ReportThatCannotBeCreatedEndsTheRun) {
  const struct {
    std::string name;
    Output out;
    std::string blocked;  // made a folder, so that it cannot be created as a file
    std::string stop;     // the console line at which the run stops
    std::string error;
  } cases[] = {
      {"text report", {.html = false}, "TotPts3.txt", "Writing 'TotPts3.txt'",
       "Unable to open file for text output"},
      {"HTML page after earlier reports", {}, "FlagPts3.html", "Writing 'FlagPts3.html'",
       "Unable to open file for HTML output"},
      {"grouped page before any list", {.group = true}, "PilotStats3.html",
       "Filtering pilot total points", "Unable to open file for group HTML output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteZone(dir);
    WriteFile(dir / "tallyhawk.ini", SettingsFile(c.out));
    ASSERT_TRUE(testing::MakeFolder(dir / c.blocked));
    Expected full;
    AddScoreId(c.out, kScore3, full);
    const size_t stop = full.console.find(c.stop);
    ASSERT_NE(stop, std::string::npos);

    const Outcome run = Tallyhawk(dir);
    EXPECT_EQ(run.status, 1);
    const std::string console = std::string(kBanner) + kLoaded + "Processing single scoreID\n\n" +
                                full.console.substr(0, stop) + "ERROR: " + c.error + "\n" +
                                kErrorEnd;
    EXPECT_EQ(run.console, console);
    EXPECT_EQ(WithoutBuildDate(ReadFile(dir / "tallyhawk.log")), WithCrLf(console));
    EXPECT_EQ(ReadFile(dir / "tallyhawk.err"), ErrorFile(c.error));
    // The reports announced before the failure are complete.
    std::set<std::string> written = {"tallyhawk.err"};
    for (const auto& [name, content] : full.files) {
      if (console.find("Writing '" + name + "'") == std::string::npos) continue;
      written.insert(name);
      EXPECT_EQ(ReadFile(dir / name), WithCrLf(content)) << name;
    }
    EXPECT_EQ(Reports(dir), written);
  }
}

TEST(PilotListsTest, ReportWriteThatFailsEndsTheRun) {
  const struct {
    std::string name;
    Output out;
    std::string full;       // made a link to a device that is always full
    std::string announced;  // the console up to the failing file's announcement; "" if none
  } cases[] = {
      {"text report", {.html = false}, "TotPts3.txt",
       "Filtering pilot total points ...... Done\nWriting 'TotPts3.txt' ."},
      {"HTML page", {}, "KillPts3.html",
       "Filtering pilot kill points ...... Done\nWriting 'KillPts3.txt' .. Done\n"
       "Writing 'KillPts3.html' ."},
      {"grouped page", {.text = false, .html = false, .group = true}, "PilotStats3.html", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteZone(dir);
    WriteFile(dir / "tallyhawk.ini", SettingsFile(c.out));
    if (!testing::MakeFullDevice(dir / c.full)) GTEST_SKIP() << "no device node can be made here (needs root)";

    const Outcome run = Tallyhawk(dir);
    EXPECT_EQ(run.status, 1);
    const std::string error = "Unable to write file " + c.full;
    EXPECT_TRUE(run.console.ends_with("ERROR: " + error + "\n" + kErrorEnd)) << run.console;
    const size_t announced = run.console.find(c.announced);
    EXPECT_NE(announced, std::string::npos) << run.console;
    // Nothing is written after the failing file.
    EXPECT_EQ(run.console.find("Writing '", announced + c.announced.size()), std::string::npos)
        << run.console;
    EXPECT_TRUE(run.console.starts_with(std::string(kBanner) + kLoaded +
                                        "Processing single scoreID\n\n" + kRule + "SCORE ID 3\n"))
        << run.console;
    EXPECT_EQ(WithoutBuildDate(ReadFile(dir / "tallyhawk.log")), WithCrLf(run.console));
    EXPECT_EQ(ReadFile(dir / "tallyhawk.err"), ErrorFile(error));
  }
}

}  // namespace
}  // namespace zs
