// End-to-end runs of the built tallyhawk in a scratch folder with the clock frozen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/settings_file.h"
#include "cli/zone_map.h"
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
using testing::IsDirectory;
using testing::kBanner;
using testing::kComplete;
using testing::kErrorEnd;
using testing::kPilotListsOff;
using testing::kReadingSettings;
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

// The default frozen clock of every run started through Tallyhawk(), read in the time zone the run
// is given, which is UTC unless a test passes another.
constexpr char kTime[] = "2001-07-01 14:05:09";
// The moment of kTime in the layout of the error file's first line. The two constants have to
// change together. The day has two digits here, "01", where asctime would pad it with a blank.
constexpr char kStamp[] = "Sun Jul 01 14:05:09 2001";

// Every list and usage figure off, so that no pass runs and the console is the run's own trail.
const std::string kNoLists =
    std::string(kPilotListsOff) + kSquadListsOff + "[Usage]\n" + kUsageSwitchesOff;

// Encoded records joined without header or separator, with IDs first to first + count - 1. Joining
// two calls therefore gives a longer database: Users(0, 600) + Users(0, 1401) holds 2001 records,
// and IDs 0 to 599 occur twice in it.
std::string Users(uint32_t first, uint32_t count) {
  std::string bytes;
  for (uint32_t id = first; id < first + count; ++id) {
    PilotRecord pilot;
    pilot.UserID = id;
    pilot.Name = NameText("pilot" + std::to_string(id));
    // Every pilot names squad 1, while Squads() counts from 0. Squads(1) holds squad 0 alone, so
    // the pilots' squad is in the database only from Squads(2) upwards.
    pilot.SquadID = 1;
    bytes += EncodePilotRecord(pilot, 0xA5);
  }
  return bytes;
}

// IDs run from 0 to count - 1, and as in Users() the records follow each other directly, so bytes
// appended by a test look like the start of one more record.
std::string Squads(uint32_t count) {
  std::string bytes;
  for (uint32_t id = 0; id < count; ++id) {
    SquadRecord squad;
    squad.SquadID = id;
    squad.Name = NameText("squad" + std::to_string(id));
    bytes += EncodeSquadRecord(squad, 0xA5);
  }
  return bytes;
}

// Only the record number, the score ID and the pilot vary. The figures are the same in every
// record, so the expected trails depend on the IDs and on the number of records alone.
std::string Score(uint32_t record_number, uint32_t score_id, uint32_t user_id) {
  ScoreRecord score;
  score.RecordNumber = record_number;
  score.ScoreID = score_id;
  score.UserID = user_id;
  score.Kills = 60;
  score.Deaths = 20;
  score.KillPoints = 1000;
  score.FlagPoints = 500;
  return EncodeScoreRecord(score, 0xA5);
}

// `count` scores under one score ID, all of pilot 0.
std::string Scores(uint32_t count, uint32_t score_id) {
  // Record numbers start at 0 on each call. Scores(201, 2) + Scores(100, 2) therefore repeats the
  // numbers 0 to 99, and the run must still report 301 scores read.
  std::string bytes;
  for (uint32_t i = 0; i < count; ++i) bytes += Score(i, score_id, 0);
  return bytes;
}

// The block the console shows when a score ID is begun: two rules of 26 dashes around the title,
// then two empty lines. The ID is printed unsigned, so -1 in the settings appears as 4294967295.
std::string Header(uint32_t score_id) {
  return "--------------------------\nSCORE ID " + std::to_string(score_id) +
         "\n--------------------------\n\n\n";
}

// The exit status and the console text after WithoutBuildDate(), so that the text can be compared
// whole with fixed strings.
struct Outcome {
  int status;
  std::string console;
};

// Runs the built program with the scratch folder as its working directory, so that plain names
// such as tallyhawk.ini and user.dat resolve there. The clock and the time zone are set for each
// run, which makes the time stamps predictable.
Outcome Tallyhawk(const TempDir& dir, const std::vector<std::string>& args,
              const std::string& time = kTime, const std::string& tz = "UTC") {
  ProgramRun run;
  run.program = TallyhawkPath();
  run.args = args;
  run.directory = dir.path();
  run.frozen_time = time;
  run.tz = tz;
  const ProgramResult result = RunProgram(run);
  return {result.status, WithoutBuildDate(result.output)};
}

// Reads a log with the build date taken out in the same way as from the console. The log ends its
// lines with CR LF and the console with LF, so tests compare this with WithCrLf() of the console
// text.
std::string Log(const TempDir& dir, const std::string& name = "tallyhawk.log") {
  return WithoutBuildDate(ReadFile(dir / name));
}

// Every entry below the folder, folders marked with a final "/".
std::set<std::string> Listing(const TempDir& dir) {
  // A set, because directory iteration has no fixed order. Two listings are then equal exactly
  // when the same entries exist, which is how the tests notice stray files.
  std::set<std::string> entries;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    // generic_string() puts "/" between levels on every platform, so expected names need no
    // platform separator.
    std::string name = fs::relative(entry.path(), dir.path()).generic_string();
    // is_directory() follows links, so the second check is needed to list a link to a folder under
    // its bare name. The iterator does not descend into such links by default.
    if (entry.is_directory() && !entry.is_symlink()) name += "/";
    entries.insert(name);
  }
  return entries;
}

// Byte images of the files a run must only read.
std::map<std::string, std::string> Snapshot(const TempDir& dir,
                                             const std::vector<std::string>& names) {
  // Keyed by name, so one comparison of two snapshots covers the bytes of all the files, and a
  // mismatch shows which file changed.
  std::map<std::string, std::string> files;
  for (const std::string& name : names) files[name] = ReadFile(dir / name);
  return files;
}

// The names the databases have in every scratch folder. A test that changes one with a setting
// such as DatScore still has the default file lying beside it.
const std::vector<std::string> kDatabases = {"user.dat", "squad.dat", "score.dat"};

// Starts with the databases alone. The first run has to write the settings and zone map templates
// and carry on with the defaults; the second has to read both back and leave them unchanged.
TEST(TallyhawkRunTest, DefaultRunWritesBothTemplatesAndTheConsoleTrail) {
  TempDir dir;
  WriteFile(dir / "user.dat", Users(0, 1000));
  WriteFile(dir / "squad.dat", Squads(100));
  // Score ID 99 belongs to a pilot who is not in the pilot database.
  WriteFile(dir / "score.dat",
            Score(0, 7, 1) + Score(1, 3, 2) + Score(2, 7, 3) + Score(3, 12, 4) + Score(4, 99, 5000));
  const auto inputs = Snapshot(dir, kDatabases);

  const Outcome run = Tallyhawk(dir, {});
  EXPECT_EQ(run.status, 0);
  // One dot is always printed and another for each full 1000 users or 100 squads or scores, so
  // 1000 users and 100 squads show two and 5 scores show one. The five scores yield three IDs: 7
  // occurs twice, and 99 is left out because pilot 5000 lies outside 0 to 999.
  const std::string loaded =
      "Loading users .. Done\nRead 1000 users\n"
      "Loading squads .. Done\nRead 100 squads\n"
      "Loading scores . Done\nRead 5 scores\n\n"
      "Sorting all scoreID's . Done, found 3 scoreID's\n\n";
  const std::string start =
      std::string(kBanner) + "Settings not found, creating 'tallyhawk.ini' ... Done\n" + loaded;
  ASSERT_TRUE(run.console.starts_with(start)) << run.console;
  const size_t at3 = run.console.find("SCORE ID 3\n");
  const size_t at7 = run.console.find("SCORE ID 7\n");
  const size_t at12 = run.console.find("SCORE ID 12\n");
  // The title follows its rule of 26 dashes and a line break, hence 27. This also proves that
  // nothing is printed between the loading trail and the first score ID.
  EXPECT_EQ(at3, start.size() + 27);
  EXPECT_LT(at3, at7);
  EXPECT_LT(at7, at12);
  // find() returns npos, the largest size_t, for missing text, so the two order checks above would
  // accept a missing "SCORE ID 12". Once this one is known to be found, the order proves that the
  // other two are as well.
  EXPECT_NE(at12, std::string::npos);
  EXPECT_EQ(run.console.find("SCORE ID 99"), std::string::npos);
  EXPECT_TRUE(run.console.ends_with(kComplete)) << run.console;

  EXPECT_EQ(Log(dir), WithCrLf(run.console));
  EXPECT_EQ(ReadFile(dir / "tallyhawk.ini"), WithCrLf(SettingsTemplate()));
  EXPECT_EQ(ReadFile(dir / "zoneinfo.txt"), WithCrLf(ZoneMapTemplate()));
  EXPECT_FALSE(FileExists(dir / "tallyhawk.err"));
  EXPECT_EQ(Snapshot(dir, kDatabases), inputs);

  // The template holds the defaults: reading it back gives the same run.
  const auto templates = Snapshot(dir, {"tallyhawk.ini", "zoneinfo.txt"});
  const Outcome again = Tallyhawk(dir, {});
  EXPECT_EQ(again.status, 0);
  // start.size() - loaded.size() is where "Loading users" begins in the first console. From there
  // on both runs must agree to the last byte; only the line about the settings before it differs.
  EXPECT_EQ(again.console, std::string(kBanner) + kReadingSettings +
                               run.console.substr(start.size() - loaded.size()));
  EXPECT_EQ(Snapshot(dir, {"tallyhawk.ini", "zoneinfo.txt"}), templates);
  EXPECT_EQ(Snapshot(dir, kDatabases), inputs);
}

// One row is one complete zone folder with the console text expected from it. The databases are
// held as raw bytes, so that a row can append a partial record or repeat an ID.
struct TrailCase {
  std::string name;
  std::string settings;  // after kNoLists
  std::string users, squads, scores;
  std::string loading;     // from "Loading users" to the count of scores
  std::string collecting;  // the score ID line(s)
  // In the order in which the headers must appear, ascending as unsigned numbers: 4294967295 comes
  // after 2, not before it as -1 would.
  std::vector<uint32_t> score_ids;
};

// Pins the loading dots at their borders: 999 users give one dot, 1000 give two and 2001 give
// three, and squads and scores step at each 100, so 301 scores give four. Repeated IDs are counted
// as read, whereas a trailing partial record is neither counted nor reported.
TEST(TallyhawkRunTest, LoadingDotsCountsAndScoreIdsOnTheConsole) {
  const TrailCase cases[] = {
      {"999 users and 99 squads and scores give no dot", "", Users(0, 999), Squads(99),
       Scores(99, 1),
       "Loading users . Done\nRead 999 users\nLoading squads . Done\nRead 99 squads\n"
       "Loading scores . Done\nRead 99 scores\n",
       "Sorting all scoreID's .......... Done, found 1 scoreID's\n", {1}},
      {"1000 users and 100 squads and scores give one dot each", "", Users(0, 1000), Squads(100),
       Scores(100, 1),
       "Loading users .. Done\nRead 1000 users\nLoading squads .. Done\nRead 100 squads\n"
       "Loading scores .. Done\nRead 100 scores\n",
       "Sorting all scoreID's .......... Done, found 1 scoreID's\n", {1}},
      {"records with a taken ID still count", "", Users(0, 600) + Users(0, 1401), Squads(250),
       Scores(201, 2) + Scores(100, 2),
       "Loading users ... Done\nRead 2001 users\nLoading squads ... Done\nRead 250 squads\n"
       "Loading scores .... Done\nRead 301 scores\n",
       "Sorting all scoreID's ....... Done, found 1 scoreID's\n", {2}},
      {"trailing partial records dropped silently", "",
       Users(0, 3) + std::string(100, 'u'), Squads(2) + std::string(10, 's'),
       Scores(1, 4) + std::string(27, 'c'),
       "Loading users . Done\nRead 3 users\nLoading squads . Done\nRead 2 squads\n"
       "Loading scores . Done\nRead 1 scores\n",
       "Sorting all scoreID's . Done, found 1 scoreID's\n", {4}},
      {"empty databases", "", "", "", "",
       "Loading users . Done\nRead 0 users\nLoading squads . Done\nRead 0 squads\n"
       "Loading scores . Done\nRead 0 scores\n",
       "Sorting all scoreID's . Done, found 0 scoreID's\n", {}},
      {"no pilots means no score IDs", "", "", Squads(1), Scores(5, 3),
       "Loading users . Done\nRead 0 users\nLoading squads . Done\nRead 1 squads\n"
       "Loading scores . Done\nRead 5 scores\n",
       "Sorting all scoreID's . Done, found 0 scoreID's\n", {}},
      {"score IDs 7 3 7 12 in ascending order, pilotless score adds none", "", Users(1, 4),
       Squads(1), Score(0, 7, 1) + Score(1, 3, 2) + Score(2, 7, 3) + Score(3, 12, 4) +
                      Score(4, 99, 77) + Score(5, 98, 0),
       "Loading users . Done\nRead 4 users\nLoading squads . Done\nRead 1 squads\n"
       "Loading scores . Done\nRead 6 scores\n",
       "Sorting all scoreID's . Done, found 3 scoreID's\n", {3, 7, 12}},
      // Dots at 10% steps of the slots; a pilotless score reaches no dot.
      {"collection dots and unsigned order", "", Users(0, 1), "",
       Score(0, 4294967295u, 0) + Score(10, 5, 9999) + Score(50, 2, 0) + Score(99, 2, 0),
       "Loading users . Done\nRead 1 users\nLoading squads . Done\nRead 0 squads\n"
       "Loading scores . Done\nRead 4 scores\n",
       "Sorting all scoreID's .. Done, found 2 scoreID's\n", {2, 4294967295u}},
      {"single score ID from the settings", "[General]\nScoreID=5\n", Users(0, 2), "",
       Score(0, 3, 0) + Score(1, 7, 1),
       "Loading users . Done\nRead 2 users\nLoading squads . Done\nRead 0 squads\n"
       "Loading scores . Done\nRead 2 scores\n",
       "Processing single scoreID\n", {5}},
      {"single score ID -1", "[General]\nScoreID=-1\n", "", "", "",
       "Loading users . Done\nRead 0 users\nLoading squads . Done\nRead 0 squads\n"
       "Loading scores . Done\nRead 0 scores\n",
       "Processing single scoreID\n", {4294967295u}},
  };
  for (const TrailCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "tallyhawk.ini", std::string(kNoLists) + c.settings);
    WriteFile(dir / "user.dat", c.users);
    WriteFile(dir / "squad.dat", c.squads);
    WriteFile(dir / "score.dat", c.scores);
    const Outcome run = Tallyhawk(dir, {});
    // The whole console text in order: banner, settings line, loading lines, empty line, score ID
    // line, empty line, headers, closing line. It is compared for equality, so an extra message
    // fails the row too.
    std::string expected = std::string(kBanner) + kReadingSettings + c.loading + "\n" +
                           c.collecting + "\n";
    // Each score ID gets its header even with all lists off. An ID named in the settings gets one
    // without any score to its name: the row with ScoreID=5 has scores for 3 and 7 only.
    for (uint32_t id : c.score_ids) expected += Header(id);
    expected += kComplete;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console, expected);
    EXPECT_EQ(Log(dir), WithCrLf(expected));
    // The databases must keep every byte, including the partial records at their ends, which the
    // run skips but may not trim.
    EXPECT_EQ(ReadFile(dir / "user.dat"), c.users);
    EXPECT_EQ(ReadFile(dir / "squad.dat"), c.squads);
    EXPECT_EQ(ReadFile(dir / "score.dat"), c.scores);
    // The run may add just its log and the zone map template. An error file or a report would show
    // up here as an extra name.
    EXPECT_EQ(Listing(dir), (std::set<std::string>{"tallyhawk.ini", "tallyhawk.log", "user.dat",
                                                   "squad.dat", "score.dat", "zoneinfo.txt"}));
  }
}

// A small zone that runs to its end: pilots 1 and 2, one squad, score ID 3.
void WriteSmallZone(const TempDir& dir, const std::string& settings = kNoLists) {
  // No zoneinfo.txt is written, so a run that gets that far makes the template unless the test
  // supplies a map. Passing other settings replaces kNoLists altogether, so callers that want the
  // lists off have to put it in front of their own text.
  WriteFile(dir / "tallyhawk.ini", settings);
  WriteFile(dir / "user.dat", Users(1, 2));
  WriteFile(dir / "squad.dat", Squads(1));
  WriteFile(dir / "score.dat", Score(0, 3, 1));
}

// Ends before the empty line that follows the count of score IDs, because the messages about the
// output directory and subdirectories come between the two. Callers without such messages add the
// "\n" themselves.
constexpr char kSmallZoneTrail[] =
    "Loading users . Done\nRead 2 users\n"
    "Loading squads . Done\nRead 1 squads\n"
    "Loading scores . Done\nRead 1 scores\n\n"
    "Sorting all scoreID's . Done, found 1 scoreID's\n";

// Switches start with "-" or "/" and are matched by case: /quiet works, while /QUIET, /X and
// /lother.log are passed over without a message. When a letter is repeated the last one wins, so
// /Ftallyhawk.ini overrides the missing file named before it. A log that cannot be opened costs a
// warning ahead of the banner, not the run.
TEST(TallyhawkRunTest, SwitchesChooseConsoleLogAndFileNames) {
  const std::string normal = std::string(kBanner) + kReadingSettings + kSmallZoneTrail + "\n" +
                             Header(3) + kComplete;
  const std::string zone_map = WithCrLf(ZoneMapTemplate());
  const std::string log_warning =
      "WARNING:  Unable to open log file 'nodir/run.log', no log will be kept\n";
  // What WriteSmallZone() leaves in the folder. Each case adds its zone map and its log to this
  // set to get the exact listing expected after the run.
  const std::set<std::string> inputs = {"tallyhawk.ini", "user.dat", "squad.dat", "score.dat"};
  const struct {
    std::vector<std::string> args;
    std::string console;
    std::string log;  // where the log is, holding the normal trail; "" for none
    std::string map;  // where the zone map template is written
  } cases[] = {
      {{}, normal, "tallyhawk.log", "zoneinfo.txt"},
      {{"-quiet"}, "", "tallyhawk.log", "zoneinfo.txt"},
      {{"/quiet"}, "", "tallyhawk.log", "zoneinfo.txt"},
      {{"/QUIET"}, normal, "tallyhawk.log", "zoneinfo.txt"},
      {{"quiet"}, normal, "tallyhawk.log", "zoneinfo.txt"},
      {{"/X"}, normal, "tallyhawk.log", "zoneinfo.txt"},
      {{"-Quiet", "/fother.ini", "/lother.log", "/zother.txt", "veryquiet"}, normal,
       "tallyhawk.log", "zoneinfo.txt"},
      {{"-veryquiet"}, "", "", "zoneinfo.txt"},
      {{"/Lrun.log", "-Zzones.txt"}, normal, "run.log", "zones.txt"},
      {{"/La.log", "-Lb.log", "-Za.txt", "/Zb.txt"}, normal, "b.log", "b.txt"},
      {{"/Fmissing.ini", "/Ftallyhawk.ini"}, normal, "tallyhawk.log", "zoneinfo.txt"},
      {{"/Lnodir/run.log"}, log_warning + normal, "", "zoneinfo.txt"},
      {{"-quiet", "/Lnodir/run.log"}, "", "", "zoneinfo.txt"},
      {{"/L"}, "WARNING:  Unable to open log file '', no log will be kept\n" + normal, "",
       "zoneinfo.txt"},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    TempDir dir;
    WriteSmallZone(dir);
    const Outcome run = Tallyhawk(dir, c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console, c.console);
    std::set<std::string> files = inputs;
    files.insert(c.map);
    EXPECT_EQ(ReadFile(dir / c.map), zone_map);
    // With -quiet the console is empty but the log must still hold the full trail. An empty name
    // means that no log may exist, as with -veryquiet or a path into a missing folder.
    if (!c.log.empty()) {
      files.insert(c.log);
      EXPECT_EQ(Log(dir, c.log), WithCrLf(normal));
    }
    // Catches output under the wrong name as well: after /La.log -Lb.log an a.log or a
    // tallyhawk.log would be one entry too many.
    EXPECT_EQ(Listing(dir), files);
  }
}

TEST(TallyhawkRunTest, VeryQuietFatalErrorWritesOnlyTheErrorFile) {
  TempDir dir;
  WriteSmallZone(dir);
  unlink((dir / "user.dat").c_str());
  // A log from before the run shows that -veryquiet leaves the file alone altogether; opening it
  // for writing would already empty it.
  WriteFile(dir / "tallyhawk.log", "earlier log\r\n");
  // Both runs use the same folder, so the second also finds the first one's error file and must
  // leave the same single message in it. /Lnew.log beside /veryquiet must not bring the log back.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-veryquiet"}, {"/veryquiet", "/Lnew.log"}}) {
    const Outcome run = Tallyhawk(dir, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(ReadFile(dir / "tallyhawk.log"), "earlier log\r\n");
    EXPECT_FALSE(FileExists(dir / "new.log"));
    EXPECT_EQ(ReadFile(dir / "tallyhawk.err"),
              std::string(kStamp) + "\r\nFailed to open user database, exiting\r\n\r\n");
  }
}

// One way for a run to fail. The error is given without the "ERROR: " that precedes it on the
// console, since the error file holds the bare text below its time stamp.
struct FatalCase {
  std::string name;
  std::function<void(const TempDir&)> setup;  // after the small zone is written
  std::vector<std::string> args;
  std::string console;  // after the banner
  std::string error;
  // Names for which FileExists() must be false afterwards, mostly files that a run failing this
  // early may not have begun to write.
  std::vector<std::string> absent;
};

// A zone whose run makes subdirectories after the map `map`, beside a plain file and a link
// that points at itself.
std::function<void(const TempDir&)> SubdirMap(const std::string& map) {
  // The map is captured by value because the returned function is called long after the parameter
  // is gone.
  return [map](const TempDir& dir) {
    WriteFile(dir / "tallyhawk.ini", std::string(kNoLists) + "[Output]\nUseSubDir=1\n");
    WriteFile(dir / "zoneinfo.txt", map);
    WriteFile(dir / "plain", "not a folder");
    // The result is not checked, as only the row about a looping link depends on it and that row
    // sits in a test skipped off POSIX. The other rows use the plain file or a missing level.
    testing::MakeLink("loop", dir / "loop");
  };
}

// The common course of a fatal run: build the small zone, let the case break it, run, then expect
// status 1, the same trail on console and in the log, and an error file with stamp, message and
// empty line.
void ExpectFatalRun(const FatalCase& c) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  WriteSmallZone(dir);
  c.setup(dir);
  // Taken after the setup, so that a database the case has removed is compared in the state in
  // which the run found it.
  const auto databases = Snapshot(dir, kDatabases);
  const Outcome run = Tallyhawk(dir, c.args);
  EXPECT_EQ(run.status, 1);
  const std::string console = std::string(kBanner) + c.console + kErrorEnd;
  EXPECT_EQ(run.console, console);
  EXPECT_EQ(Log(dir), WithCrLf(console));
  EXPECT_EQ(ReadFile(dir / "tallyhawk.err"), std::string(kStamp) + "\r\n" + c.error + "\r\n\r\n");
  for (const std::string& name : c.absent) EXPECT_FALSE(FileExists(dir / name)) << name;
  EXPECT_EQ(Snapshot(dir, kDatabases), databases);
}

TEST(TallyhawkRunTest, FatalErrorsEndTheRunWithStatusOneAndTheErrorFile) {
  const std::string read = kReadingSettings;
  const std::string loaded = read + kSmallZoneTrail;
  // These three helpers return the setup step for a row instead of carrying it out. The inner
  // lambdas copy their argument, which no longer exists when ExpectFatalRun() calls them.
  const auto settings = [](const std::string& extra) {
    return [extra](const TempDir& dir) {
      WriteFile(dir / "tallyhawk.ini", std::string(kNoLists) + extra);
    };
  };
  const auto without = [](const std::string& name) {
    return [name](const TempDir& dir) { unlink((dir / name).c_str()); };
  };
  const auto make_dir = [](const std::string& name) {
    return [name](const TempDir& dir) { testing::MakeFolder(dir / name); };
  };
  // The text before each error shows how far a run gets: settings, zone map, users, squads,
  // scores, score IDs, then subdirectories. Only the default settings file is created when
  // missing; one named with /F ends the run and is not created. A missing output directory is not
  // created either, and the failure shows when the subdirectory in it is made.
  const FatalCase cases[] = {
      {"user database missing", without("user.dat"), {},
       read + "ERROR: Failed to open user database, exiting\n",
       "Failed to open user database, exiting", {}},
      {"squad database missing", without("squad.dat"), {},
       read + "Loading users . Done\nRead 2 users\n"
              "ERROR: Failed to open squad database, exiting\n",
       "Failed to open squad database, exiting", {}},
      {"score database missing", without("score.dat"), {},
       read + "Loading users . Done\nRead 2 users\nLoading squads . Done\nRead 1 squads\n"
              "ERROR: Failed to open score database, exiting\n",
       "Failed to open score database, exiting", {}},
      {"score database is a folder",
       [](const TempDir& dir) {
         // score.dat stays in place, so the error proves that DatScore is followed. On POSIX a
         // folder can be opened for reading and only the read itself fails, yet the message must
         // be that of a missing file.
         WriteFile(dir / "tallyhawk.ini", std::string(kNoLists) + "[General]\nDatScore=scores\n");
         testing::MakeFolder(dir / "scores");
       },
       {},
       read + "Loading users . Done\nRead 2 users\nLoading squads . Done\nRead 1 squads\n"
              "ERROR: Failed to open score database, exiting\n",
       "Failed to open score database, exiting", {}},
      {"settings template into a folder of its name",
       [](const TempDir& dir) {
         // The small zone has already written a file of this name, which must go before a folder
         // can take its place. The run then reports the settings as not found and fails on
         // creating them.
         unlink((dir / "tallyhawk.ini").c_str());
         testing::MakeFolder(dir / "tallyhawk.ini");
       },
       {},
       "Settings not found, creating 'tallyhawk.ini' ... "
       "ERROR: Unable to create INI template, exiting\n",
       "Unable to create INI template, exiting", {"zoneinfo.txt"}},
      {"named settings file missing", without("tallyhawk.ini"), {"/Fother.ini"},
       "ERROR: Unable to load configuration settings, exiting\n",
       "Unable to load configuration settings, exiting",
       {"other.ini", "tallyhawk.ini", "zoneinfo.txt"}},
      {"empty settings file name", without("tallyhawk.ini"), {"-F"},
       "ERROR: Unable to load configuration settings, exiting\n",
       "Unable to load configuration settings, exiting", {"tallyhawk.ini", "zoneinfo.txt"}},
      {"empty zone map name", [](const TempDir&) {}, {"-Z"},
       read + "ERROR: Unable to create zone info template, exiting\n",
       "Unable to create zone info template, exiting", {"zoneinfo.txt"}},
      {"zone map is a folder", make_dir("zonedir"), {"-Zzonedir"},
       read + "ERROR: Unable to create zone info template, exiting\n",
       "Unable to create zone info template, exiting", {"zoneinfo.txt"}},
      {"zone map below a regular file",
       [](const TempDir& dir) { WriteFile(dir / "plain", "x"); }, {"/Zplain/zones.txt"},
       read + "ERROR: Unable to create zone info template, exiting\n",
       "Unable to create zone info template, exiting", {"zoneinfo.txt"}},
      {"output directory missing", settings("[Output]\nUseSubDir=1\nDirectory=nowhere\n"), {},
       loaded + "Using output directory nowhere" + kPathSeparator + "\nUsing subdirectories\n"
                "ERROR: Invalid path to subdirectory\n",
       "Invalid path to subdirectory", {"nowhere", "3"}},
      {"subdirectory below a regular file", SubdirMap("3:plain/sub\n"), {},
       loaded + "Using subdirectories\nERROR: Invalid path to subdirectory\n",
       "Invalid path to subdirectory", {"3"}},
      {"subdirectory below a missing level", SubdirMap("3:up/sub\n"), {},
       loaded + "Using subdirectories\nERROR: Invalid path to subdirectory\n",
       "Invalid path to subdirectory", {"up", "3"}},
  };
  for (const FatalCase& c : cases) ExpectFatalRun(c);
}

TEST(TallyhawkRunTest, LinksThatLeadNowhereEndTheRunWithStatusOneAndTheErrorFile) {
  ZS_SKIP_UNLESS_POSIX("symbolic links");
  // In the first row the link exists but its target's folder does not, so the settings count as
  // not found and creating them through the link fails. In the second the system reports a loop,
  // not a missing path, and the run must end with the unspecified error, not "Invalid path to
  // subdirectory".
  const FatalCase cases[] = {
      {"settings template through a link into a missing folder",
       [](const TempDir& dir) {
         unlink((dir / "tallyhawk.ini").c_str());
         // A failed ASSERT_TRUE returns from this lambda alone. The test is marked as failed, but
         // ExpectFatalRun() goes on with its run.
         ASSERT_TRUE(testing::MakeLink("nodir/tallyhawk.ini", dir / "tallyhawk.ini"));
       },
       {},
       "Settings not found, creating 'tallyhawk.ini' ... "
       "ERROR: Unable to create INI template, exiting\n",
       "Unable to create INI template, exiting", {"zoneinfo.txt", "nodir"}},
      {"subdirectory below a looping link", SubdirMap("3:loop/sub\n"), {},
       std::string(kReadingSettings) + kSmallZoneTrail +
           "Using subdirectories\nERROR: Unspecified error creating subdirectory\n",
       "Unspecified error creating subdirectory", {"3"}},
  };
  for (const FatalCase& c : cases) ExpectFatalRun(c);
}

TEST(TallyhawkRunTest, OverlongFileNamesAreRefusedNotCut) {
  // One character more than the longest name accepted; the second half of the test shows that 127
  // still work.
  const std::string name(128, 'n');
  for (const std::string letter : {"F", "L", "Z"}) {
    SCOPED_TRACE(letter);
    TempDir dir;
    WriteSmallZone(dir);
    const auto before = Listing(dir);
    const Outcome run = Tallyhawk(dir, {"/" + letter + name});
    EXPECT_EQ(run.status, 1);
    // Only the prefix, the words "too long" and the closing line are checked, so the rest of the
    // message may be reworded freely.
    EXPECT_NE(run.console.find("ERROR: "), std::string::npos) << run.console;
    EXPECT_NE(run.console.find("too long"), std::string::npos) << run.console;
    EXPECT_TRUE(run.console.ends_with(kErrorEnd)) << run.console;
    const std::string error = ReadFile(dir / "tallyhawk.err");
    EXPECT_TRUE(error.starts_with(std::string(kStamp) + "\r\n")) << error;
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
    auto after = Listing(dir);
    after.erase("tallyhawk.err");
    // Whether the name is refused before or after the start-up steps that come first is open.
    after.erase("tallyhawk.log");
    // With /F or /L the default zone map may have been written before the refusal, so it is
    // ignored. With /Z the overlong name takes the place of the default, so zoneinfo.txt must not
    // appear and stays in the comparison.
    if (letter != "Z") after.erase("zoneinfo.txt");
    // A name cut to 127 characters and then used would show up here as an additional file.
    EXPECT_EQ(after, before);
  }
  // 127 characters fit.
  TempDir dir;
  WriteSmallZone(dir);
  const std::string log(127, 'l');
  const std::string map(127, 'z');
  const Outcome run = Tallyhawk(dir, {"-quiet", "/L" + log, "/Z" + map});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Log(dir, log), WithCrLf(std::string(kBanner) + kReadingSettings + kSmallZoneTrail +
                                    "\n" + Header(3) + kComplete));
  EXPECT_EQ(ReadFile(dir / map), WithCrLf(ZoneMapTemplate()));
  // No file of this name exists, so the run fails either way. What matters is the message: the
  // usual one for a missing settings file, not "too long", shows that 127 characters were accepted
  // for /F too.
  const Outcome named = Tallyhawk(dir, {"/F" + std::string(127, 'f')});
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(named.console, std::string(kBanner) +
                               "ERROR: Unable to load configuration settings, exiting\n" +
                               kErrorEnd);
}

// The folder name from the map has 124 characters and would pass by itself. Only the path joined
// from Directory, that name and the separators goes over the limit, so the length has to be
// checked after joining.
TEST(TallyhawkRunTest, OverlongSubdirectoryPathIsRefusedNotCut) {
  TempDir dir;
  WriteSmallZone(dir, std::string(kNoLists) + "[Output]\nUseSubDir=1\nDirectory=out\n");
  testing::MakeFolder(dir / "out");
  // "out/" + 124 characters + "/" is 129 characters.
  WriteFile(dir / "zoneinfo.txt", "3:" + std::string(124, 'd') + "\n");
  const Outcome run = Tallyhawk(dir, {});
  EXPECT_EQ(run.status, 1);
  // The refusal comes when the subdirectory is about to be made, after the databases are loaded
  // and "Using subdirectories" has been printed.
  EXPECT_NE(run.console.find("Using subdirectories\nERROR: "), std::string::npos) << run.console;
  EXPECT_NE(run.console.find("too long"), std::string::npos) << run.console;
  EXPECT_TRUE(run.console.ends_with(kErrorEnd));
  EXPECT_NE(ReadFile(dir / "tallyhawk.err").find("too long"), std::string::npos);
  // A shortened path would have left a folder with a shorter name in here.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

// The stamps repeat the frozen time as local time in the zone of the run. Written in UTC, the
// second would read 22:59:59 and the third 05:00:00. The days 01 and 09 also pin the leading zero.
TEST(TallyhawkRunTest, ErrorFileHoldsLocalTimeTextAndEmptyLine) {
  const struct {
    std::string time;
    std::string tz;
    std::string stamp;
  } cases[] = {
      {"2001-07-01 14:05:09", "UTC", "Sun Jul 01 14:05:09 2001"},
      {"1999-12-31 23:59:59", "CET-1CEST", "Fri Dec 31 23:59:59 1999"},
      {"2010-02-09 00:00:00", "EST5EDT", "Tue Feb 09 00:00:00 2010"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time + " " + c.tz);
    TempDir dir;
    WriteSmallZone(dir);
    unlink((dir / "score.dat").c_str());
    // An error file holds the latest failure only: the old text must be replaced, neither kept in
    // front nor left over behind the new one.
    WriteFile(dir / "tallyhawk.err", "an older error that is replaced\r\n");
    const Outcome run = Tallyhawk(dir, {"-quiet"}, c.time, c.tz);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(ReadFile(dir / "tallyhawk.err"),
              c.stamp + "\r\nFailed to open score database, exiting\r\n\r\n");
    // -quiet silences the console for errors too, but the log still gets the whole trail with the
    // error and the closing line.
    EXPECT_EQ(Log(dir), WithCrLf(std::string(kBanner) + kReadingSettings +
                                 "Loading users . Done\nRead 2 users\n"
                                 "Loading squads . Done\nRead 1 squads\n"
                                 "ERROR: Failed to open score database, exiting\n" +
                                 kErrorEnd));
  }
}

TEST(TallyhawkRunTest, ErrorFileThatCannotBeCreatedStillEndsTheRun) {
  TempDir dir;
  WriteSmallZone(dir);
  unlink((dir / "user.dat").c_str());
  // A folder of that name keeps the file from being created whatever rights the test runs with;
  // permission bits would not stop a run as root.
  ASSERT_TRUE(testing::MakeFolder(dir / "tallyhawk.err"));
  const Outcome run = Tallyhawk(dir, {});
  EXPECT_EQ(run.status, 1);
  // The last line says the error file could not be written.
  const std::string console = std::string(kBanner) + kReadingSettings +
                              "ERROR: Failed to open user database, exiting\n" +
                              "*** Error occurred, exiting.  (Unable to write error file)\n";
  EXPECT_EQ(run.console, console);
  EXPECT_EQ(Log(dir), WithCrLf(console));
  // The run may not remove the folder to make room for its error file.
  EXPECT_TRUE(IsDirectory(dir / "tallyhawk.err"));
}

// The log is started afresh by each run, whereas the error file is written on failure only. An
// error file in the folder therefore does not mean that the latest run failed.
TEST(TallyhawkRunTest, SuccessfulRunAfterAFailureKeepsTheErrorFileAndLogsOnlyItself) {
  TempDir dir;
  WriteSmallZone(dir);
  unlink((dir / "score.dat").c_str());
  const Outcome failed = Tallyhawk(dir, {}, "2001-07-01 14:05:09");
  EXPECT_EQ(failed.status, 1);
  const std::string error = std::string(kStamp) + "\r\nFailed to open score database, exiting\r\n\r\n";
  EXPECT_EQ(ReadFile(dir / "tallyhawk.err"), error);

  WriteFile(dir / "score.dat", Score(0, 3, 1));
  // A day later than the failed run, so an error file written again would carry another stamp and
  // fail the comparison below.
  const Outcome succeeded = Tallyhawk(dir, {}, "2001-07-02 08:00:00");
  EXPECT_EQ(succeeded.status, 0);
  const std::string trail =
      std::string(kBanner) + kReadingSettings + kSmallZoneTrail + "\n" + Header(3) + kComplete;
  EXPECT_EQ(succeeded.console, trail);
  EXPECT_EQ(Log(dir), WithCrLf(trail));
  EXPECT_EQ(ReadFile(dir / "tallyhawk.err"), error);
}

// Operators rerun over the same folder: every report must then hold the new text alone, not
// the tail of a longer one from before.
TEST(TallyhawkRunTest, RerunOverLongerReportsLeavesOnlyTheNewText) {
  // kNoLists is left out on purpose of this test: the lists have to run so that there are reports
  // to write over.
  const std::string settings = "[Output]\nText=1\nHTML=1\nHTMLGroup=1\n";
  TempDir fresh;
  WriteSmallZone(fresh, settings);
  ASSERT_EQ(Tallyhawk(fresh, {}).status, 0);
  const std::set<std::string> written = Listing(fresh);
  // Makes sure that reports were really written, as the comparisons at the end would mean little
  // without them.
  ASSERT_TRUE(written.count("PilotStats3.html") && written.count("Usage.txt"));

  TempDir again;
  WriteSmallZone(again, settings);
  std::vector<std::string> reports;
  // Picks the names the first run created, by leaving out what the small zone already has in the
  // second folder. The log is skipped, and so is the zone map, because the run reads an existing
  // zoneinfo.txt and filler text there would become its input.
  for (const std::string& name : written)
    if (!FileExists(again / name) && name != "zoneinfo.txt" && name.rfind("tallyhawk.", 0) != 0)
      reports.push_back(name);
  // Guards against a filter that finds too little, which would let the rest of the test pass
  // without overwriting anything.
  ASSERT_GE(reports.size(), 10u);
  // Each report name is filled beforehand with 100000 letters and a line break. A report written
  // without first emptying the file would keep the end of this filler wherever its own text is
  // shorter.
  for (const std::string& name : reports)
    WriteFile(again / name, std::string(100000, 'Z') + "\n");
  ASSERT_EQ(Tallyhawk(again, {}).status, 0);
  EXPECT_EQ(Listing(again), written);
  // The files are compared raw, without removing the build date, since both runs use the same
  // program and the same frozen clock. EXPECT_TRUE on the comparison keeps whole reports out of
  // the failure message.
  for (const std::string& name : written)
    EXPECT_TRUE(ReadFile(again / name) == ReadFile(fresh / name)) << name;
}

// Each case runs the zone with its own [Output] lines and compares the folders directly below the
// target with an exact set. Folder "Five" is there before every run, so each case also covers an
// existing subdirectory.
TEST(TallyhawkRunTest, SubdirectoriesFollowTheZoneMap) {
  // The line beginning with // is ignored, so 9 gets a folder named by its number. Both "=" and
  // ":" separate ID and name, the blank after "12:" belongs to the name, and of the two entries
  // for 7 the first counts.
  const std::string map =
      "// 9:Commented\r\n"
      "55=Arena\r\n"
      "5:Five\r\n"
      "12: Blank\r\n"
      "7:Seven\r\n"
      "7:Other\r\n";
  const std::string scores = Score(0, 5, 1) + Score(1, 7, 1) + Score(2, 9, 2) + Score(3, 12, 2) +
                             Score(4, 55, 1);
  // Lies outside the scratch folder of each run and outlives the loop, so its "abs" folder is
  // shared by the cases and has to be made and removed in each of them.
  TempDir abs_holder;
  const std::string absolute = abs_holder / "abs";
  const std::string out = std::string("out") + kPathSeparator;  // Directory=out as normalised
  const struct {
    std::string name;
    std::string output;  // the [Output] lines
    bool with_map;
    std::string scores;
    std::string prefix;  // where the subdirectories go
    std::string console_lines;
    std::set<std::string> directories;
    std::string existing_file;  // a plain file of a subdirectory's name, "" for none
  } cases[] = {
      {"Directory without final separator", "UseSubDir=1\nDirectory=out\n", true, scores, out,
       "Using output directory " + out + "\nUsing subdirectories\n",
       {"Arena", "Five", " Blank", "Seven", "9"}, ""},
      {"Directory with final separator", "UseSubDir=1\nDirectory=" + out + "\n", true, scores,
       out, "Using output directory " + out + "\nUsing subdirectories\n",
       {"Arena", "Five", " Blank", "Seven"}, "9"},
      {"current directory", "UseSubDir=1\n", true, scores, "", "Using subdirectories\n",
       {"Arena", "Five", " Blank", "Seven", "9"}, ""},
      {"absolute Directory", "UseSubDir=1\nDirectory=" + absolute + "\n", true, scores,
       absolute + kPathSeparator,
       "Using output directory " + absolute + kPathSeparator + "\nUsing subdirectories\n",
       {"Arena", "Five", " Blank", "Seven", "9"}, ""},
      {"map made from its template at start-up", "UseSubDir=yes\n", false,
       Score(0, 1234, 1) + Score(1, 77, 2), "", "Using subdirectories\n", {"My Zone", "77"}, ""},
      {"subdirectories off", "UseSubDir=0\nDirectory=out\n", true, scores, out,
       "Using output directory " + out + "\n", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteSmallZone(dir, std::string(kNoLists) + "[Output]\n" + c.output);
    WriteFile(dir / "score.dat", c.scores);
    if (c.with_map) WriteFile(dir / "zoneinfo.txt", map);
    testing::MakeFolder(dir / "out");
    // Made for every case, though only one uses it, because the end of the previous pass removed
    // it.
    testing::MakeFolder(absolute);
    // An existing subdirectory is no error and keeps what it holds.
    const std::string root =
        std::filesystem::path(c.prefix).is_absolute() ? c.prefix : dir / c.prefix;
    testing::MakeFolder(root + "Five");
    WriteFile(root + "Five/kept.txt", "kept");
    // In the second case a plain file already has the name "9" that score ID 9 needs. The run must
    // still end with status 0, leave the file as it is and make no folder for that ID.
    if (!c.existing_file.empty()) WriteFile(root + c.existing_file, "a file");
    const std::vector<std::string> input_names = {"user.dat", "squad.dat", "score.dat",
                                                  "tallyhawk.ini", "zoneinfo.txt"};
    // Without a map of its own the case has no zoneinfo.txt before the run, so only the databases
    // can be expected to stay the same.
    const auto inputs = c.with_map ? Snapshot(dir, input_names) : Snapshot(dir, kDatabases);

    const Outcome run = Tallyhawk(dir, {});
    EXPECT_EQ(run.status, 0) << run.console;
    // The line break in the search text matters: "Sorting all scoreID's ." has the same word but
    // goes on, so the match is the end of the "found N scoreID's" line.
    const size_t found = run.console.find(" scoreID's\n");
    ASSERT_NE(found, std::string::npos) << run.console;
    // 11 is the length of the text searched for, and 28 covers the empty line, 26 dashes and a
    // line break. The messages must thus stand directly between the count and the first header,
    // with nothing else around them.
    EXPECT_EQ(run.console.substr(found + 11, c.console_lines.size() + 28),
              c.console_lines + "\n--------------------------\n")
        << run.console;
    EXPECT_TRUE(run.console.ends_with(kComplete));

    std::set<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
      if (entry.is_directory()) made.insert(entry.path().filename().string());
    }
    std::set<std::string> expected = c.directories;
    expected.insert("Five");
    // With an empty prefix the subdirectories go into the scratch folder itself, where "out" was
    // made for every case and is therefore among the folders found.
    if (c.prefix.empty()) expected.insert("out");
    EXPECT_EQ(made, expected);
    EXPECT_EQ(ReadFile(root + "Five/kept.txt"), "kept");
    if (!c.existing_file.empty()) {
      EXPECT_EQ(ReadFile(root + c.existing_file), "a file");
    }
    EXPECT_FALSE(IsDirectory(root + "Other"));
    EXPECT_FALSE(IsDirectory(root + "Commented"));
    if (!c.with_map) {
      EXPECT_EQ(ReadFile(dir / "zoneinfo.txt"), WithCrLf(ZoneMapTemplate()));
    }
    EXPECT_EQ(c.with_map ? Snapshot(dir, input_names) : Snapshot(dir, kDatabases), inputs);
    // Without this, folders made by one case would still be there when the next one starts.
    std::filesystem::remove_all(absolute);
  }
}

}  // namespace
}  // namespace zs
