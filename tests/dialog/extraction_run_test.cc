// Whole extractions of the dialog's logic on real files: "Extract ..." with the recording window
// system, in a folder of its own; and on the same databases held in memory, where a read can be
// made to fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialog/extract_dialog.h"
#include "dialog/platform.h"
#include "tests/dialog/small_zone.h"
#include "tests/support/dialog_fakes.h"
#include "tests/support/fakes.h"
#include "tests/support/scoped_state.h"
#include "tests/support/system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zone_shapes.h"

namespace zs::dialog {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::WriteFile;

// One list of a pass: the word of its progress caption, its report files' stem and its name on
// the grouped page.
struct List {
  const char* filtering;
  const char* stem;
  const char* display;
};
constexpr List kPilotLists[] = {
    {"Total Points", "TopPts", "Total Points"}, {"Kill Points", "KillPts", "Kill Points"},
    {"Flag Points", "FlagPts", "Flag Points"},  {"Most Wins", "Wins", "Wins"},
    {"Most Losses", "Losses", "Losses"},        {"Ratio", "Ratio", "Ratio"},
    {"Avg Kills", "AvgKill", "Average Kill"},   {"Rating", "Rating", "Rating"},
};
constexpr List kSquadLists[] = {
    {"Squad Total Points", "TopPts_Sq", "Total Points"},
    {"Squad Avg Points", "AvgPts_Sq", "Average Points"},
    {"Squad Wins", "Wins_Sq", "Wins"},
    {"Squad Losses", "Losses_Sq", "Losses"},
    {"Squad Ratio", "Ratio_Sq", "Ratio"},
    {"Squad Avg Kills", "AvgKill_Sq", "Average Kill"},
    {"Squad Rating", "Rating_Sq", "Rating"},
    {"Squad Member Count", "Members_Sq", "Members"},
};

const std::set<std::string> kInputs = {"user.dat", "squad.dat", "score.dat"};

void AddReportNames(const List& list, std::set<std::string>& names) {
  names.insert({list.stem + std::string(".txt"), list.stem + std::string(".html")});
}

void AddListEvents(const List& list, std::vector<std::string>& events) {
  const std::string stem = list.stem;
  events.push_back("caption Rankmere: Filtering " + std::string(list.filtering) + " ...");
  events.push_back("caption Rankmere: Writing " + stem + ".txt ...");
  events.push_back("caption Rankmere: Writing " + stem + ".html ...");
  events.push_back("caption Rankmere: Writing " + std::string(list.display) + " to group ...");
}

// The names of a folder's files, without reading them: a link to a device may be among them.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class ExtractionRunTest : public ::testing::Test {
 protected:
  // Score ID 3 with bounds that let the lists differ: Cy's 2 kills are below MinKills, Bob's 5
  // above it.
  ExtractionRunTest() {
    dialog.State(kScoreId).text = "3";
    dialog.State(kMinKills).text = "4";
    dialog.State(kMinMembers).text = "1";
  }

  void AllForms() {
    for (ControlId id : {kText, kHtml, kHtmlGroup}) dialog.State(id).checked = true;
  }

  // The files of a folder (no subfolders) with their bytes.
  static std::map<std::string, std::string> Files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      files[entry.path().filename().string()] = ReadFile(entry.path().string());
    return files;
  }

  void ExpectIdle() const {
    EXPECT_FALSE(window.progress_open);
    EXPECT_EQ(dialog.state().Pilots.Size(), 0u);
    EXPECT_EQ(dialog.state().Squads.Size(), 0u);
    EXPECT_EQ(dialog.state().top_list.Count(), 0u);
  }

  testing::TempDir dir;
  testing::ScopedCurrentDirectory cwd{dir.path()};
  testing::ScopedTimeZone zone{"UTC"};
  testing::RecordingWindowSystem window;
  testing::FixedClock clock{testing::kZoneNow};
  SystemDialogFiles files;
  ExtractDialog dialog{window, clock, files};
};

TEST_F(ExtractionRunTest, CompleteExtractionWritesEveryFormOfEveryList) {
  testing::WriteSmallZone(dir.path());
  AllForms();

  dialog.RunExtraction();

  std::vector<std::string> events = {"open Rankmere: Working ...",
                                     "caption Rankmere: Loading Squads ...",
                                     "caption Rankmere: Loading Pilots ..."};
  for (const List& list : kPilotLists) AddListEvents(list, events);
  events.push_back("caption Rankmere: Computing Squad Stats ...");
  for (const List& list : kSquadLists) AddListEvents(list, events);
  for (const char* caption : {"Filtering User Database", "Filtering Squad Database",
                              "Filtering Score Database", "Writing Usage.txt"})
    events.push_back("caption Rankmere: " + std::string(caption) + " ...");
  events.push_back("close");
  EXPECT_EQ(window.Events(), events);

  std::set<std::string> names = kInputs;
  for (const List& list : kPilotLists) AddReportNames(list, names);
  for (const List& list : kSquadLists) AddReportNames(list, names);
  names.insert({"stats_pilot.html", "stats_squad.html", "Usage.txt"});
  EXPECT_EQ(Names(dir.path()), names);

  EXPECT_EQ(ReadFile("TopPts.txt"), testing::ZoneTopPointsText());
  EXPECT_EQ(ReadFile("stats_pilot.html"), testing::ZonePilotGroupPage());
  EXPECT_EQ(ReadFile("Usage.txt"), testing::ZoneUsageText("06/07/01", 3, 2));
  ExpectIdle();
}

TEST_F(ExtractionRunTest, UsagePeriodIsTheOneChosenWhenExtractIsPressed) {
  testing::WriteSmallZone(dir.path());
  // With no output form the lists are built but not written; the usage report always is.
  dialog.State(kText).checked = false;

  // From local midnight on 5 March 2001 every pilot but Ann is new and all four are active.
  dialog.ClickSince();
  dialog.State(kSinceMonth).index = 2;
  dialog.State(kSinceDay).text = "5";
  dialog.State(kSinceYear).text = "2001";
  dialog.RunExtraction();
  EXPECT_EQ(ReadFile("Usage.txt"), testing::ZoneUsageText("03/05/01", 4, 3));

  dialog.ClickLast();
  dialog.RunExtraction();
  EXPECT_EQ(ReadFile("Usage.txt"), testing::ZoneUsageText("06/07/01", 3, 2));

  std::set<std::string> names = kInputs;
  names.insert("Usage.txt");
  EXPECT_EQ(Names(dir.path()), names);
  EXPECT_TRUE(window.host.Messages().empty());
}

TEST_F(ExtractionRunTest, MissingSquadDatabaseIsShownAndNothingIsWritten) {
  testing::WriteSmallZone(dir.path());
  AllForms();
  dialog.State(kSquadDatabase).text = "missing.dat";

  dialog.RunExtraction();

  EXPECT_EQ(window.Events(),
            (std::vector<std::string>{"open Rankmere: Working ...",
                                      "message File not found: missing.dat|Error|warning",
                                      "close"}));
  EXPECT_EQ(Names(dir.path()), kInputs);
  ExpectIdle();
}

TEST_F(ExtractionRunTest, PilotGroupPageThatCannotBeWrittenEndsTheRunAfterThePilotPass) {
  testing::WriteSmallZone(dir.path());
  AllForms();
  if (!testing::MakeFullDevice(dir / "stats_pilot.html")) GTEST_SKIP() << "no device node can be made here (needs root)";

  dialog.RunExtraction();

  EXPECT_EQ(window.host.Messages(),
            std::vector<std::string>{"Unable to write output file stats_pilot.html.|Error|error"});
  // Found when the page is closed, after its last section.
  const std::vector<std::string> events = window.Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{
                "caption Rankmere: Writing Rating to group ...",
                "message Unable to write output file stats_pilot.html.|Error|error", "close"}));
  std::set<std::string> names = kInputs;
  names.insert("stats_pilot.html");
  for (const List& list : kPilotLists) AddReportNames(list, names);
  EXPECT_EQ(Names(dir.path()), names);
  ExpectIdle();
}

TEST_F(ExtractionRunTest, SecondExtractionReplacesTheFirstsFilesWithTheSameBytes) {
  testing::WriteSmallZone(dir.path());
  AllForms();
  dialog.RunExtraction();
  const std::map<std::string, std::string> first = Files(dir.path());
  const std::vector<std::string> first_events = window.host.calls;
  // Longer than the report: a second run that appended or kept a tail would show.
  WriteFile("Members_Sq.txt", std::string(5000, 'x'));
  window.host.calls.clear();

  dialog.RunExtraction();

  EXPECT_EQ(Files(dir.path()), first);
  EXPECT_EQ(window.host.calls, first_events);
}

TEST_F(ExtractionRunTest, PickingAScoreDatabaseElsewhereSendsTheReportsThere) {
  std::filesystem::create_directory(dir / "zone");
  testing::WriteSmallZone(dir / "zone");
  window.pick_answer = dir / "zone/score.dat";

  dialog.PickDatabaseFile(kPickScoreDatabase);
  dialog.RunExtraction();

  // user.dat and squad.dat are relative names, found now beside the picked score database.
  EXPECT_TRUE(window.host.Messages().empty());
  EXPECT_EQ(ReadFile(dir / "zone/TopPts.txt"), testing::ZoneTopPointsText());
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"zone"});
}

// The small zone's databases from memory, with the reports written to the folder.
class FailedReadExtractionTest : public ::testing::Test {
 protected:
  FailedReadExtractionTest() {
    testing::WriteSmallZone(zone.path());
    for (const std::string& name : kInputs) files.dat_files[name] = ReadFile(zone / name);
    dialog.State(kScoreId).text = "3";
    for (ControlId id : {kText, kHtml, kHtmlGroup}) dialog.State(id).checked = true;
  }

  testing::TempDir dir;
  testing::TempDir zone;
  testing::ScopedCurrentDirectory cwd{dir.path()};
  testing::ScopedTimeZone time_zone{"UTC"};
  testing::RecordingWindowSystem window;
  testing::FixedClock clock{testing::kZoneNow};
  testing::MemoryDialogFiles files;
  ExtractDialog dialog{window, clock, files};
};

// Whichever database fails, its box is the run's last word, and no pass after it runs. The pilot
// pass leaves its grouped page, opened before the first list, without a list.
TEST_F(FailedReadExtractionTest, AReadFailingInsideADatabaseEndsTheRunAfterItsBox) {
  const struct {
    const char* file;
    size_t record_size;
    std::vector<std::string> captions;
    std::set<std::string> reports;
  } cases[] = {
      {"squad.dat", kSquadRecordSize, {"Loading Squads"}, {}},
      {"user.dat", kPilotRecordSize, {"Loading Squads", "Loading Pilots"}, {}},
      {"score.dat",
       kScoreRecordSize,
       {"Loading Squads", "Loading Pilots", "Filtering Total Points"},
       {"stats_pilot.html"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    window.host.calls.clear();
    files.read_faults = {
        {c.file, testing::ReadFault{c.record_size + 3, FileCause::kDeviceFailure}}};

    dialog.RunExtraction();

    std::vector<std::string> events = {"open Rankmere: Working ..."};
    for (const std::string& caption : c.captions)
      events.push_back("caption Rankmere: " + caption + " ...");
    events.push_back("message Can't open file " + std::string(c.file) +
                     ", error = 10|Error|warning");
    events.push_back("close");
    EXPECT_EQ(window.Events(), events);
    EXPECT_EQ(Names(dir.path()), c.reports);
    EXPECT_FALSE(window.progress_open);
    EXPECT_EQ(dialog.state().Pilots.Size(), 0u);
    EXPECT_EQ(dialog.state().Squads.Size(), 0u);
    EXPECT_EQ(dialog.state().top_list.Count(), 0u);
  }
}

// What an extraction showed, and the files it left.
struct Extraction {
  std::vector<std::string> calls;
  std::map<std::string, std::string> files;
};

// Extracts every list and form of `score_id` from databases held in memory, into a folder of
// its own.
Extraction ExtractFrom(const std::map<std::string, std::string>& databases, uint32_t score_id,
                       const std::map<std::string, testing::ReadFault>& faults, bool open_again) {
  testing::TempDir out;
  testing::ScopedCurrentDirectory cwd{out.path()};
  testing::RecordingWindowSystem window;
  testing::FixedClock clock{testing::kZoneNow};
  testing::MemoryDialogFiles files;
  files.dat_files = databases;
  files.read_faults = faults;
  files.files_open_again = open_again;
  ExtractDialog dialog{window, clock, files};
  dialog.State(kScoreId).text = std::to_string(score_id);
  dialog.State(kMinKills).text = "2";
  for (ControlId id : {kText, kHtml, kHtmlGroup}) dialog.State(id).checked = true;
  dialog.RunExtraction();
  Extraction extraction{window.host.calls, {}};
  for (const auto& entry : std::filesystem::directory_iterator(out.path()))
    extraction.files[entry.path().filename().string()] = ReadFile(entry.path().string());
  return extraction;
}

// Databases of many records are read in two halves at once where a file gives a second
// handle. Dense and scattered IDs, and a read failing in the second half of a database, must
// show and write what reading through one handle does, byte for byte. (The dialog takes score
// records in the order read, whatever their numbers: the other shapes read alike.)
TEST(HalvesExtractionTest, ReadingInHalvesShowsAndWritesWhatOneHandleDoes) {
  testing::ScopedTimeZone time_zone{"UTC"};
  for (const testing::ZoneShape& shape : testing::kZoneShapes) {
    if (shape.repeated_numbers || shape.halves_swapped) continue;
    SCOPED_TRACE(shape.name);
    testing::TempDir zone;
    testing::WriteZoneShape(zone.path(), shape);
    std::map<std::string, std::string> databases;
    for (const std::string& name : kInputs) databases[name] = ReadFile(zone / name);
    const std::string& scores = databases["score.dat"];
    const uint32_t score_id = DecodeScoreRecord(
        reinterpret_cast<const uint8_t*>(scores.data() + scores.size() / 3 / kScoreRecordSize *
                                                             kScoreRecordSize)).ScoreID;
    const auto late_fault = [&](const std::string& name) {
      const size_t bytes = databases[name].size();
      return std::map<std::string, testing::ReadFault>{
          {name, testing::ReadFault{bytes - bytes / 5, FileCause::kDeviceFailure}}};
    };
    for (const auto& faults : {std::map<std::string, testing::ReadFault>{},
                               late_fault("score.dat"), late_fault("user.dat")}) {
      SCOPED_TRACE(faults.empty() ? "no fault" : faults.begin()->first + " fails late");
      const Extraction one = ExtractFrom(databases, score_id, faults, false);
      const Extraction halves = ExtractFrom(databases, score_id, faults, true);
      if (faults.empty()) {
        EXPECT_GT(one.files.size(), 30u);
      }
      const auto failure_boxes = std::count_if(
          one.calls.begin(), one.calls.end(),
          [](const std::string& call) { return call.starts_with("message Can't open file"); });
      EXPECT_EQ(failure_boxes, faults.empty() ? 0 : 1);
      EXPECT_EQ(halves.calls, one.calls);
      EXPECT_TRUE(halves.files == one.files);
    }
  }
}

}  // namespace
}  // namespace zs::dialog
