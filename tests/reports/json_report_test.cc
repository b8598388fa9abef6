/*
 * Tests the JSON report from its smallest parts up to the whole file. JsonString and JsonNumber
 * are checked alone, with Unquoted and strtod reading their output back. The fixture then drives
 * JsonReport through Begin, WriteList for the pilot and squad lists, and End, and compares the
 * finished file. Between lists the shared top_list is cleared and filled again, since WriteList
 * writes the rows it holds at that moment.
 */
#include "core/reports/json_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/base/charset.h"
#include "tests/support/fakes.h"
#include "tests/support/report_run.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace zs {
namespace {

using testing::ReadFile;
using testing::ReportRun;
using testing::TempDir;
using testing::WithCrLf;

constexpr int64_t kRunTime = 993996309;  // 2001-07-01 14:05:09 UTC

// Reads back a JSON string literal as the writer makes them: \" \\ and \uXXXX escapes.
std::string Unquoted(const std::string& literal) {
  EXPECT_GE(literal.size(), 2u);
  EXPECT_EQ(literal.front(), '"');
  EXPECT_EQ(literal.back(), '"');
  std::string out;
  // The bound stops short of the closing quote. A backslash takes the byte after it along, so an
  // escaped quote inside the text is not mistaken for the end.
  for (size_t i = 1; i + 1 < literal.size(); ++i) {
    const char c = literal[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    const char next = literal[++i];
    if (next == 'u') {
      // Four hex digits follow the u. The value fits in one char because the writer uses this form
      // for control bytes and 7F, while UTF-8 bytes pass unescaped. After the step of four the
      // loop's own increment moves past the last digit.
      out += static_cast<char>(std::strtol(literal.substr(i + 1, 4).c_str(), nullptr, 16));
      i += 4;
    } else {
      out += next;
    }
  }
  return out;
}

TEST(JsonStringTest, EscapesQuoteBackslashAndControlBytes) {
  struct Case {
    std::string text;
    std::string literal;
  };
  const Case cases[] = {
      {"Ann", "\"Ann\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\there\r\n", "\"tab\\u0009here\\u000D\\u000A\""},
      {std::string("\x01\x1F\x7F", 3), "\"\\u0001\\u001F\\u007F\""},
      {"Fizen\xC3\xA9vex", "\"Fizen\xC3\xA9vex\""},  // UTF-8 passes as it is
      {"</script>", "\"</script>\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.literal) << c.text;
}

TEST(JsonStringTest, EveryByteOfAHostileNameReadsBackAsItsUtf8) {
  std::string every;
  for (int b = 1; b <= 255; ++b) every += static_cast<char>(b);
  for (const char* label : {"windows-1252", "utf-8", "iso-8859-5"}) {
    SCOPED_TRACE(label);
    // The raw bytes are first converted to UTF-8 in the given charset, because JsonString passes
    // high bytes through unchanged and its output is valid only if its input is.
    const std::string utf8 = NameCharset(label).ToUtf8(every);
    const std::string literal = JsonString(utf8);
    EXPECT_TRUE(IsValidUtf8(literal));
    for (char c : literal) EXPECT_GE(static_cast<unsigned char>(c), 0x20u);
    EXPECT_EQ(Unquoted(literal), utf8);
  }
}

TEST(JsonNumberTest, ShortestDigitsThatReadBackAndNullForNonFinite) {
  EXPECT_EQ(JsonNumber(1100), "1100");
  EXPECT_EQ(JsonNumber(0), "0");
  EXPECT_EQ(JsonNumber(0.5), "0.5");
  // The sum is above the range of 32 bits and must still appear as plain digits, without an
  // exponent.
  EXPECT_EQ(JsonNumber(4294967295.0 + 4294967295.0), "8589934590");
  for (double value : {1000.0 / 51, 2.0 / 3, 1e300, 123456.789}) {
    // Exact equality is meant here: the digits have to give back the very same double. Infinity
    // and NaN have no JSON form and become null.
    EXPECT_EQ(std::strtod(JsonNumber(value).c_str(), nullptr), value) << JsonNumber(value);
  }
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(JsonNumber(-std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(JsonNumber(std::nan("")), "null");
}

// The writer's whole file for a pilot and a squad list, in a scratch directory, with the clock
// at 2001-07-01 14:05:09 UTC.
class JsonReportTest : public ::testing::Test {
 protected:
  JsonReportTest() {
    state.settings.Output.Directory = dir.path() + "/";
    state.settings.General.TopX = 10;
    state.current_score_id = 7;
  }

  // Puts one more row into the shared list without clearing it. The tests add rows from the
  // highest value down, which is also the order of the ranks they expect.
  void Add(const std::string& name, const std::string& squad, const std::string& text,
           double value) {
    RankedEntry entry;
    entry.Name = NameText(std::string_view(name));
    entry.Squad = NameText(std::string_view(squad));
    entry.ValueText = ShortText(text);
    entry.Value = value;
    state.top_list.InsertRanked(entry, 10);
  }

  TempDir dir;
  testing::ScopedTimeZone zone{"UTC"};
  testing::RecordingReporter reporter;
  testing::FixedClock clock{kRunTime};
  ReportRun state{reporter, clock};
};

TEST_F(JsonReportTest, WritesTheListsInRankOrderWithTheirFigures) {
  console::JsonRun run;
  run.version = "0.2";
  // Three of the switches are on, and the expected file holds just three usage keys. With no kills
  // the average has no value and is written as null.
  state.settings.Usage = ExtractSettings::UsageSection{30,    false, false, true,  true,
                                                       false, false, true,  false, false};
  UsageFigures usage;
  usage.AllKills = 0;
  usage.AllKillPoints = 0;
  run.usage = usage;
  console::JsonReport json;
  json.Begin(state.Report(), run, std::string("Arena \xE9"));
  // The value 1000005 merely ranks a pilot with five kills and no deaths. It must not reach the
  // file as a ratio, so the expected value is null while the text keeps "--- (5/0)".
  Add("Ann \"A\"", "Red\x01", "--- (5/0)", 1000005);
  Add("B\xE9la", "", "0.500 (1/2)", 0.5);
  // One entry per row, in rank order. The fourth and fifth numbers are the kills and deaths that
  // the ratio list shows, so the second row gives 1 and 2.
  const std::vector<StatFigures> pilots = {{0, 0, 0, 5, 0, 0}, {0, 0, 0, 1, 2, 0}};
  json.WriteList(state.top_list, StatKind::PilotRatio, pilots);
  state.top_list.ClearTopList();
  // An empty list still gets its entry, with an empty rows array.
  json.WriteList(state.top_list, StatKind::PilotWins, {});
  Add("Blue", "", "12.5", 12.5);
  // The first squad list ends the pilot array and opens the squad one. Its rows have no squad key,
  // and of the six figures this list shows 25, 20, 5 and 2, leaving out the kills and deaths.
  json.WriteList(state.top_list, StatKind::SquadAvgPoints,
                 std::vector<StatFigures>{{25, 20, 5, 4, 3, 2}});
  json.End(state.Report());
  const std::string path = dir.path() + "/Stats7.json";
  EXPECT_EQ(reporter.echoed, "Writing '" + path + "' ... Done\n");
  EXPECT_EQ(ReadFile(path), WithCrLf(R"json({
  "format": 1,
  "program": "tallyhawk",
  "version": "0.2",
  "score_id": 7,
  "zone": "Arena é",
  "run_time": "2001-07-01T14:05:09+00:00",
  "top_x": 10,
  "min_kills": 50,
  "min_members": 5,
  "usage": {
    "all_points": 0,
    "all_kills": 0,
    "average_kill": null
  },
  "pilot_lists": [
    {
      "list": "ratio",
      "title": "Ratio",
      "rows": [
        {"rank": 1, "name": "Ann \"A\"", "squad": "Red\u0001", "value": null, "value_text": "--- (5/0)", "figures": {"kills": 5, "deaths": 0}},
        {"rank": 2, "name": "Béla", "squad": "", "value": 0.5, "value_text": "0.500 (1/2)", "figures": {"kills": 1, "deaths": 2}}
      ]
    },
    {
      "list": "wins",
      "title": "Wins",
      "rows": []
    }
  ],
  "squad_lists": [
    {
      "list": "average_points",
      "title": "Average Points",
      "rows": [
        {"rank": 1, "name": "Blue", "value": 12.5, "value_text": "12.5", "figures": {"points": 25, "kill_points": 20, "flag_points": 5, "members": 2}}
      ]
    }
  ]
}
)json"));
}

TEST_F(JsonReportTest, WithoutListsOrUsageBothArraysAreEmptyAndUsageNull) {
  struct Case {
    bool use_subdir;
    std::string file;
  };
  // With a subdirectory the file name loses the score ID, since the folder already tells the
  // reports apart.
  for (const Case& c : {Case{false, "Stats7.json"}, Case{true, "Arena/stats.json"}}) {
    state.settings.Output.UseSubDir = c.use_subdir;
    const std::string subdirectory = dir.path() + "/Arena/";
    std::filesystem::create_directories(subdirectory);
    state.subdirectory_path = subdirectory;
    console::JsonRun run;
    run.version = "0.2";
    console::JsonReport json;
    json.Begin(state.Report(), run, std::nullopt);
    Add("Blue", "", "3", 3);
    json.WriteList(state.top_list, StatKind::SquadMembers,
                   std::vector<StatFigures>{{0, 0, 0, 0, 0, 3}});
    // Without this the second round would write the row of the first one again.
    state.top_list.ClearTopList();
    json.End(state.Report());
    const std::string text = ReadFile(dir.path() + "/" + c.file);
    EXPECT_NE(text.find("\"zone\": null,"), std::string::npos);
    // No pilot list was written, so that array is closed empty on one line. The squad array holds
    // one list and therefore opens onto a new line.
    EXPECT_NE(text.find("\"usage\": null,\r\n  \"pilot_lists\": [],\r\n  \"squad_lists\": [\r\n"),
              std::string::npos)
        << text;
  }
}

TEST_F(JsonReportTest, AFileThatCannotBeCreatedEndsTheRun) {
  state.settings.Output.Directory = dir.path() + "/missing/";
  console::JsonRun run;
  console::JsonReport json;
  try {
    // The file is opened in Begin, so the error shows before any list is written.
    json.Begin(state.Report(), run, std::nullopt);
    FAIL() << "the run went on";
  } catch (const testing::FatalErrorCalled& error) {
    EXPECT_EQ(error.text, "Unable to open file for JSON output");
  }
}

}  // namespace
}  // namespace zs
