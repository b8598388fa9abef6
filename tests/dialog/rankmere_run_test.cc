// End-to-end runs of the built headless driver on a frozen clock: its event lines, its exit
// status and the files it leaves.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/dialog/small_zone.h"
#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace zs {
namespace {

using testing::ReadFile;

// Each test gets a new folder with the small zone in it, runs the program there as a separate
// process, and compares the folder's file names with `inputs` to see what the run added.
class RankmereRunTest : public ::testing::Test {
 protected:
  // The members are initialized before this body runs, so dir exists already although it is
  // declared further down.
  RankmereRunTest() { testing::WriteSmallZone(dir.path()); }

  // The folder, the frozen time and the time zone are the same for all runs. The reports print the
  // run's date and time, so exact texts can be compared only because these are fixed.
  testing::ProgramResult Run(const std::vector<std::string>& args) {
    return testing::RunProgram(
        {testing::RankmereRunPath(), args, dir.path(), testing::kZoneNowText, "UTC"});
  }

  // A set, because a directory is listed in no particular order.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  testing::TempDir dir;
  const std::set<std::string> inputs = {"user.dat", "squad.dat", "score.dat"};
};

TEST_F(RankmereRunTest, ExtractionPrintsEveryCaptionAndWritesTheReports) {
  // SinceMonth counts from 0: with 2 and day 5 the usage report is expected to start at 03/05/01.
  std::vector<std::string> args = {"ScoreID=3", "MinKills=4", "MinMembers=1",
                                   "UseSinceDate=1", "SinceMonth=2", "SinceDay=5",
                                   "SinceYear=2001"};
  // Switches off seven pilot lists and all the squad lists named here. The pilots' Total Points
  // stays on, which gives the single "Filtering Total Points" caption and no squad report.
  for (const char* name :
       {"User.DoKillPoints", "User.DoFlagPoints", "User.DoAvgKill", "User.DoWins",
        "User.DoLosses", "User.DoRatio", "User.DoRating", "Squad.DoMembers",
        "Squad.DoTotalPoints", "Squad.DoAvgPoints", "Squad.DoAvgKill", "Squad.DoWins",
        "Squad.DoLosses", "Squad.DoRatio", "Squad.DoRating"})
    args.push_back(std::string(name) + "=0");

  const testing::ProgramResult result = Run(args);

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output,
            "caption\tRankmere: Working ...\n"
            "caption\tRankmere: Loading Squads ...\n"
            "caption\tRankmere: Loading Pilots ...\n"
            "caption\tRankmere: Filtering Total Points ...\n"
            "caption\tRankmere: Writing TopPts.txt ...\n"
            "caption\tRankmere: Filtering User Database ...\n"
            "caption\tRankmere: Filtering Squad Database ...\n"
            "caption\tRankmere: Filtering Score Database ...\n"
            "caption\tRankmere: Writing Usage.txt ...\n");
  EXPECT_EQ(ReadFile(dir / "TopPts.txt"), testing::ZoneTopPointsText());
  EXPECT_EQ(ReadFile(dir / "Usage.txt"), testing::ZoneUsageText("03/05/01", 4, 3));
  // Compares the whole folder, so a temporary file left behind or an unexpected report fails the
  // test too.
  std::set<std::string> names = inputs;
  names.insert({"TopPts.txt", "Usage.txt"});
  EXPECT_EQ(Names(), names);
}

TEST_F(RankmereRunTest, RefusedFieldOrMissingDatabaseIsShownAndNothingIsWritten) {
  // The refused number is reported before the "Working" caption, the missing database after it, so
  // the outputs also show how far the run got.
  const struct {
    std::vector<std::string> args;
    const char* output;
  } cases[] = {
      {{"ScoreID=3", "TopX=1001"},
       "message\twarning\tRankmere\tPlease enter a whole number between 1 and 1000.\n"},
      {{"ScoreID=3", "DatSquad=gone.dat"},
       "caption\tRankmere: Working ...\n"
       "message\twarning\tError\tFile not found: gone.dat\n"},
  };
  for (const auto& c : cases) {
    const testing::ProgramResult result = Run(c.args);
    // A problem shown to the user still ends with status 0. The second argument labels the failure
    // because the first is the same in both cases.
    EXPECT_EQ(result.status, 0) << c.args[1];
    EXPECT_EQ(result.output, c.output) << c.args[1];
    EXPECT_EQ(Names(), inputs) << c.args[1];
  }
}

// A process's memory opens as a regular file of 0 bytes whose reads fail: no empty database.
TEST_F(RankmereRunTest, DatabaseWhoseReadFailsIsShownAndNothingIsWritten) {
  const int fd = open("/proc/self/mem", O_RDONLY);
  if (fd < 0) GTEST_SKIP() << "/proc/self/mem does not open here";
  // Only whether it opens was of interest. The program opens the file itself.
  close(fd);
  const std::string loading =
      "caption\tRankmere: Working ...\n"
      "caption\tRankmere: Loading Squads ...\n"
      "caption\tRankmere: Loading Pilots ...\n";
  const std::string box = "message\twarning\tError\tCan't open file /proc/self/mem, error = 10\n";
  // The two databases fail at different points: the pilots while they are loaded, the scores only
  // once the first list is being filtered.
  const struct {
    const char* database;
    std::string output;
  } cases[] = {
      {"DatUser=/proc/self/mem", loading + box},
      {"DatScore=/proc/self/mem",
       loading + "caption\tRankmere: Filtering Total Points ...\n" + box},
  };
  for (const auto& c : cases) {
    const testing::ProgramResult result = Run({"ScoreID=3", c.database});
    EXPECT_EQ(result.status, 0) << c.database;
    EXPECT_EQ(result.output, c.output) << c.database;
    EXPECT_EQ(Names(), inputs) << c.database;
  }
}

TEST_F(RankmereRunTest, ArgumentItCannotApplyEndsItWithStatusTwoBeforeAnyExtraction) {
  // One argument has a name the program does not know, the other has no "=" and value.
  for (const char* bad : {"Bogus=1", "ScoreID"}) {
    // The valid score ID comes first, so if the bad argument were merely ignored, an extraction
    // would run and print its captions.
    const testing::ProgramResult result = Run({"ScoreID=3", bad});
    EXPECT_EQ(result.status, 2) << bad;
    EXPECT_EQ(result.output, "") << bad;
    EXPECT_EQ(Names(), inputs) << bad;
  }
}

}  // namespace
}  // namespace zs
