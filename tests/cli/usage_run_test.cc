// End-to-end runs of the built tallyhawk that reach the usage pass, with the clock frozen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Checks the usage figures and the files that carry them, by running the program on four pilots,
// two squads and five scores. Each test writes the zone with WriteZone, using settings mostly
// built by Settings, runs it through Tallyhawk and compares the status, the console and the
// folder's contents. The expected console is put together from kOpening, kTrail, kCompiling and
// Writing in the order the program prints them. The pilots' dates are set relative to the frozen
// clock, so kTime, kStamp, kFrozen and kSinceNote all have to change together.
constexpr char kTime[] = "2001-07-01 14:05:09";
constexpr char kStamp[] = "Sun Jul 01 14:05:09 2001";
constexpr uint32_t kFrozen = 993996309;            // kTime in UTC
// 30 days are 2592000 seconds, which gives 991404309, the June 1 date in kSinceNote. A pilot dated
// exactly here is still inside the period.
constexpr uint32_t kSince = kFrozen - 30 * 86400;  // LastDays=30
constexpr char kSinceNote[] = "(*) Since Fri Jun 01 14:05:09 2001\n";

// Every run here finds its settings file.
const std::string kOpening = std::string(kBanner) + kReadingSettings;

constexpr char kAllUsage[] =
    "DoActivePlayers=1\nDoNewPlayers=1\nDoAllPoints=1\nDoAvgKill=1\nDoAllFlagPoints=1\n"
    "DoAllKillPoints=1\nDoAllKills=1\nDoAllPlayers=1\nDoAllSquads=1\n";

// Every pilot and squad list off, so that the console is the run's trail and the usage lines.
std::string Settings(const std::string& usage, const std::string& output) {
  // The usage lines follow LastDays so that they fall under [Usage], and the output lines come
  // after their own heading; each argument must end its lines with a newline.
  return std::string(kPilotListsOff) + kSquadListsOff + "[Usage]\nLastDays=30\n" + usage +
         "[Output]\n" + output;
}

const std::string kBothFiles = "Text=1\nHTML=1\nHTMLGroup=0\n";

// Times are seconds since 1970, compared by the program with kSince: created decides whether a
// pilot is new, last_seen whether he is active.
std::string Pilot(uint32_t id, uint32_t squad, uint32_t created, uint32_t last_seen) {
  PilotRecord pilot;
  pilot.UserID = id;
  pilot.SquadID = squad;
  pilot.Created = created;
  pilot.LastSeen = last_seen;
  std::string name = "pilot";
  name += std::to_string(id);
  pilot.Name = NameText(std::string_view(name));
  return EncodePilotRecord(pilot, 0xA5);
}

std::string Squad(uint32_t id) {
  SquadRecord squad;
  squad.SquadID = id;
  squad.Name = NameText(std::string_view("squad"));
  return EncodeSquadRecord(squad, 0xA5);
}

std::string Score(uint32_t number, uint32_t score_id, uint32_t user, uint16_t kills,
                  uint32_t kill_points, uint32_t flag_points) {
  // Deaths are fixed at 3 because none of the nine usage figures depends on them.
  return EncodeScoreRecord(ScoreRecord{number, score_id, user, kills, 3, kill_points, flag_points},
                           0xA5);
}

// Four pilots at the edges of the last 30 days, two squads, scores of score IDs 3 and 7 and two
// of pilots that do not exist (one of them under score ID 9, which no pilot has).
void WriteZone(const TempDir& dir, const std::string& settings) {
  WriteFile(dir / "tallyhawk.ini", settings);
  // Active are pilots 1 and 3, new are pilots 1 and 4, so both figures are 2 but count different
  // pilots. Pilot 2 misses both by one second, which pins the edge of the period.
  WriteFile(dir / "user.dat", Pilot(1, 1, kSince, kSince) +          // active and new
                                  Pilot(2, 1, kSince - 1, kSince - 1) +  // neither
                                  Pilot(3, 1, 0, kFrozen) +              // active
                                  Pilot(4, 77, kFrozen, kSince - 1));    // new, no squad, no score
  // Both squads count towards the total of 2, members or not, while pilot 4's squad number 77 adds
  // nothing because it has no record.
  WriteFile(dir / "squad.dat", Squad(0) + Squad(1));  // squad 0 has no members
  // The usage totals take in every record, even those of missing pilots: kill points 1000 + 250 +
  // 1 + 49 + 100 = 1400, flag points 500 + 99 + 1 = 600, kills 10 + 5 + 1 + 4 + 2 = 22.
  WriteFile(dir / "score.dat", Score(0, 3, 1, 10, 1000, 500) + Score(1, 7, 2, 5, 250, 0) +
                                   Score(2, 7, 3, 1, 1, 99) + Score(3, 3, 99, 4, 49, 1) +
                                   Score(4, 9, 5000, 2, 100, 0));
}

// With all lists off, each score ID prints its heading and nothing under it. Score ID 9 has no
// heading, since its one record belongs to a pilot who does not exist.
constexpr char kTrail[] =
    "Loading users . Done\nRead 4 users\n"
    "Loading squads . Done\nRead 2 squads\n"
    "Loading scores . Done\nRead 5 scores\n\n"
    "Sorting all scoreID's . Done, found 2 scoreID's\n\n"
    "--------------------------\nSCORE ID 3\n--------------------------\n\n\n"
    "--------------------------\nSCORE ID 7\n--------------------------\n\n\n";

// Three scans over tables of 100 slots: three dots each.
constexpr char kCompiling[] = "Compiling usage stats ............ Done\n";

// The three dots are fixed, as a usage file has no list rows to count.
std::string Writing(const std::string& path) { return "Writing '" + path + "' ... Done\n"; }

std::string TextHead(const std::string& path) {
  return "****** T A L L Y H A W K  v0.2 ******\nby Quillvane\n\nOutFile:\t" + path +
         "\nRun Date: \t" + kStamp + "\n\n\n";
}

// Leaves the table open; the caller adds the rows for the switches that are on and then closes it.
std::string PageHead() {
  return std::string("<HTML>\n\n<HEAD>\n\t<TITLE>Tallyhawk Results</TITLE>\n</HEAD>\n\n<BODY>\n"
                     "<H1>Usage Statistics</H1>\nCompiled on ") +
         kStamp + "\n<BR><BR>\n\n<TABLE BORDER=1>\n";
}

// Ends after the run date with no score ID line, because the figures cover all score IDs together.
std::string PageFooter(const std::string& path) {
  return "<P>\n<HR>\n<FONT SIZE=-2>\n****** T A L L Y H A W K  v0.2 ******<BR>\n"
         "by Quillvane<BR>\n<BR>\nOutFile:\t" + path + "<BR>\nRun Date: \t" + kStamp +
         "\n<BR>\n";
}

// The status is handed back instead of checked in Tallyhawk, as one test expects the run to fail
// with 1.
struct Outcome {
  int status;
  std::string console;
};

Outcome Tallyhawk(const TempDir& dir) {
  ProgramRun run;
  run.program = TallyhawkPath();
  run.directory = dir.path();
  run.frozen_time = kTime;
  const ProgramResult result = RunProgram(run);
  return {result.status, WithoutBuildDate(result.output)};
}

// Every entry below the folder, folders marked with a final "/".
std::set<std::string> Listing(const std::string& path) {
  std::set<std::string> entries;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(path)) {
    std::string name = fs::relative(entry.path(), path).generic_string();
    // is_directory follows links, so without the second test a link to a folder would be marked as
    // a folder.
    if (entry.is_directory() && !entry.is_symlink()) name += "/";
    entries.insert(name);
  }
  return entries;
}

const std::set<std::string> kInputsAndLog = {"tallyhawk.ini", "tallyhawk.log", "zoneinfo.txt",
                                             "user.dat",      "squad.dat",     "score.dat"};

// All nine switches are on, so this fixes the order of the lines as well as the figures. The
// average is 1400 / 22, given to four places in the text file and to one on the page.
TEST(TallyhawkUsageRunTest, FiguresOverEveryScoreIdInBothFiles) {
  TempDir dir;
  WriteZone(dir, Settings(kAllUsage, kBothFiles));
  const Outcome run = Tallyhawk(dir);
  EXPECT_EQ(run.status, 0);
  const std::string console = kOpening + kTrail + kCompiling + Writing("Usage.txt") +
                              Writing("Usage.html") + kComplete;
  EXPECT_EQ(run.console, console);
  EXPECT_EQ(WithoutBuildDate(ReadFile(dir / "tallyhawk.log")), WithCrLf(console));
  // 1400 kill points over 22 kills.
  EXPECT_EQ(ReadFile(dir / "Usage.txt"), WithCrLf(TextHead("Usage.txt") +
                                                  "Total Players:\t4\n"
                                                  "Active Players:\t2\t(*)\n"
                                                  "New Players:\t2\t(*)\n"
                                                  "Total Squads:\t2\n"
                                                  "Total Points:\t2000\n"
                                                  "Kill Points:\t1400\n"
                                                  "Flag Points:\t600\n"
                                                  "Total Kills:\t22\n"
                                                  "Avg Kill:\t63.6364\n"
                                                  "\n\n" +
                                                  kSinceNote));
  EXPECT_EQ(ReadFile(dir / "Usage.html"),
            WithCrLf(PageHead() +
                     "<TR><TH>Total Players</TH><TD>4</TD></TR>\n"
                     "<TR><TH>Active Players (*)</TH><TD>2</TD></TR>\n"
                     "<TR><TH>New Players (*)</TH><TD>2</TD></TR>\n"
                     "<TR><TH>Total Squads</TH><TD>2</TD></TR>\n"
                     "<TR><TH>Total Points</TH><TD>2000</TD></TR>\n"
                     "<TR><TH>Kill Points</TH><TD>1400</TD></TR>\n"
                     "<TR><TH>Flag Points</TH><TD>600</TD></TR>\n"
                     "<TR><TH>Total Kills</TH><TD>22</TD></TR>\n"
                     "<TR><TH>Avg Kill</TH><TD>63.6</TD></TR>\n"
                     "</TABLE>\n\n\n<BR>\n" +
                     kSinceNote + PageFooter("Usage.html") + "</BODY>\n</HTML>\n"));
  std::set<std::string> files = kInputsAndLog;
  files.insert({"Usage.txt", "Usage.html"});
  EXPECT_EQ(Listing(dir.path()), files);
}

TEST(TallyhawkUsageRunTest, SwitchesAndOutputSettingsShapeTheFiles) {
  // A scan adds its three dots only when a switch needs its table: squads alone or active players
  // alone give 3, all switches 9. With no output form the scans still run and nothing is written.
  // The note on the period appears only beside a figure marked (*), so the squads case has none.
  const struct {
    std::string name;
    std::string settings;
    size_t dots;          // three for each scan
    std::string writing;  // console lines after the figures
    std::string text;     // "" when there is no Usage.txt
    std::string page;     // "" when there is no Usage.html
  } cases[] = {
      {"only squads",
       Settings("DoAllSquads=1\nDoActivePlayers=0\nDoNewPlayers=0\nDoAllPoints=0\nDoAvgKill=0\n"
                "DoAllFlagPoints=0\nDoAllKillPoints=0\nDoAllKills=0\nDoAllPlayers=0\n",
                kBothFiles),
       3, Writing("Usage.txt") + Writing("Usage.html"), TextHead("Usage.txt") + "Total Squads:\t2\n\n\n",
       PageHead() + "<TR><TH>Total Squads</TH><TD>2</TD></TR>\n</TABLE>\n\n\n<BR>\n" +
           PageFooter("Usage.html") + "</BODY>\n</HTML>\n"},
      {"no output form", Settings(kAllUsage, "Text=0\nHTML=0\nHTMLGroup=0\n"), 9, "", "", ""},
      {"footer off, page alone",
       Settings(std::string(kUsageSwitchesOff) + "DoActivePlayers=1\n",
                "Text=0\nHTML=1\nFooter=0\n"),
       3,
       Writing("Usage.html"), "",
       PageHead() + "<TR><TH>Active Players (*)</TH><TD>2</TD></TR>\n</TABLE>\n\n\n<BR>\n" +
           kSinceNote + "</BODY>\n</HTML>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteZone(dir, c.settings);
    const Outcome run = Tallyhawk(dir);
    EXPECT_EQ(run.status, 0);
    // The three dots in the literal are printed before any scan; those of the scans are added to
    // them, so all nine switches give the twelve of kCompiling.
    EXPECT_EQ(run.console, kOpening + kTrail + "Compiling usage stats ..." +
                               std::string(c.dots, '.') + " Done\n" + c.writing + kComplete);
    std::set<std::string> files = kInputsAndLog;
    if (!c.text.empty()) {
      files.insert("Usage.txt");
      EXPECT_EQ(ReadFile(dir / "Usage.txt"), WithCrLf(c.text));
    }
    if (!c.page.empty()) {
      files.insert("Usage.html");
      EXPECT_EQ(ReadFile(dir / "Usage.html"), WithCrLf(c.page));
    }
    // An unwanted file would show up here, which is how the cases with an empty text or page check
    // that none was written.
    EXPECT_EQ(Listing(dir.path()), files);
  }
}

TEST(TallyhawkUsageRunTest, SubdirectoriesLeaveTheUsageFilesInTheOutputDirectory) {
  TempDir dir;
  WriteZone(dir, Settings(kAllUsage, std::string(kBothFiles) + "UseSubDir=1\nDirectory=out\n"));
  // Names the score IDs, and the program uses these names for their subdirectories. The output
  // directory is made beforehand by the test.
  WriteFile(dir / "zoneinfo.txt", "3:Three\n7:Seven\n");
  testing::MakeFolder(dir / "out");
  const std::string out = std::string("out") + kPathSeparator;  // Directory as normalised
  const Outcome run = Tallyhawk(dir);
  EXPECT_EQ(run.status, 0);
  // Searched for instead of compared whole, because the settings add lines earlier in the console
  // that this test does not fix. The usage lines must still stand together, right before the
  // closing text.
  EXPECT_NE(run.console.find(std::string(kCompiling) + Writing(out + "Usage.txt") +
                             Writing(out + "Usage.html") + kComplete),
            std::string::npos)
      << run.console;
  // The two score ID folders are made but stay empty, since every list is off; the usage files
  // belong to no single score ID and lie beside them.
  EXPECT_EQ(Listing(dir / "out"),
            (std::set<std::string>{"Three/", "Seven/", "Usage.txt", "Usage.html"}));
  // The head is enough here, as it holds the path with its directory; the figures are compared in
  // full by the first test.
  EXPECT_TRUE(
      ReadFile(dir / (out + "Usage.txt")).starts_with(WithCrLf(TextHead(out + "Usage.txt"))));
}

TEST(TallyhawkUsageRunTest, UsageFileThatCannotBeWrittenEndsTheRun) {
  TempDir dir;
  WriteZone(dir, Settings(kAllUsage, kBothFiles));
  // The device takes the place of the report, so that opening it works and writing to it fails.
  // Where it cannot be made the test is skipped, not failed.
  if (!testing::MakeFullDevice(dir / "Usage.txt")) GTEST_SKIP() << "no device node can be made here (needs root)";
  const Outcome run = Tallyhawk(dir);
  EXPECT_EQ(run.status, 1);
  // The progress line is expected complete, with its Done, ahead of the error: the failure is
  // reported after that line has ended.
  EXPECT_EQ(run.console, kOpening + kTrail + kCompiling + Writing("Usage.txt") +
                             "ERROR: Unable to write file Usage.txt\n" + kErrorEnd);
  // The error file is read raw, so its CRLF line ends are spelled out: the time, the message
  // without the ERROR prefix, then an empty line.
  EXPECT_EQ(ReadFile(dir / "tallyhawk.err"),
            std::string(kStamp) + "\r\nUnable to write file Usage.txt\r\n\r\n");
  // The text file is written before the page, so a run that ends at the first never starts the
  // second.
  EXPECT_FALSE(FileExists(dir / "Usage.html"));
}

TEST(TallyhawkUsageRunTest, NoUsagePassWithoutSwitchesOrPilots) {
  const std::string no_usage_trail = kOpening + kTrail + kComplete;
  // Squads and scores are still read and counted, but with no pilots none of the five scores leads
  // to a score ID, so there are no headings and no usage lines even with every switch on.
  const std::string no_pilots_trail =
      kOpening +
      "Loading users . Done\nRead 0 users\n"
      "Loading squads . Done\nRead 2 squads\n"
      "Loading scores . Done\nRead 5 scores\n\n"
      "Sorting all scoreID's . Done, found 0 scoreID's\n\n" +
      kComplete;
  const struct {
    std::string name;
    std::string usage;
    bool pilots;
    std::string console;
  } cases[] = {
      {"all nine switches off", kUsageSwitchesOff, true, no_usage_trail},
      {"empty user database", kAllUsage, false, no_pilots_trail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // All output forms are on, so the absence of files can come only from the usage pass not
    // running.
    WriteZone(dir, Settings(c.usage, "Text=1\nHTML=1\nHTMLGroup=1\n"));
    // Replaces the database WriteZone has just written with an empty one, so it has to come after
    // that call; the run must still end with status 0.
    if (!c.pilots) WriteFile(dir / "user.dat", "");
    const Outcome run = Tallyhawk(dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console, c.console);
    EXPECT_EQ(Listing(dir.path()), kInputsAndLog);
  }
}

}  // namespace
}  // namespace zs
