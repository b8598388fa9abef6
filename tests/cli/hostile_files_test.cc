// Whole runs of tallyhawk against files that are not what a zone holds: devices and FIFOs where
// inputs belong, a log that names an input, files it may not read, too little memory, a console
// that goes away. Each run must end with the stated outcome, in time, and leave its inputs alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/db/records.h"
#include "tests/support/program.h"
#include "tests/support/tallyhawk_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

using testing::OutputTo;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

constexpr char kTime[] = "@2001-07-01 14:05:09";

// Two pilots, one squad and one score of score ID 3, with the usage figures as the only report.
void WriteZone(const TempDir& dir, const std::string& more_settings = "") {
  std::string users;
  for (uint32_t id = 0; id < 2; ++id) {
    PilotRecord pilot;
    pilot.UserID = id;
    pilot.Name = NameText(std::string_view("pilot"));
    users += EncodePilotRecord(pilot);
  }
  SquadRecord squad;
  squad.Name = NameText(std::string_view("squad"));
  ScoreRecord score{0, 3, 1, 5, 1, 100, 10};
  WriteFile(dir / "user.dat", users);
  WriteFile(dir / "squad.dat", EncodeSquadRecord(squad));
  WriteFile(dir / "score.dat", EncodeScoreRecord(score));
  WriteFile(dir / "tallyhawk.ini", std::string(testing::kPilotListsOff) +
                                       testing::kSquadListsOff + more_settings);
}

testing::ProgramResult Tallyhawk(const TempDir& dir, const std::vector<std::string>& args,
                                 OutputTo output = OutputTo::kPipe) {
  testing::ProgramRun run;
  run.program = testing::TallyhawkPath();
  run.args = args;
  run.directory = dir.path();
  run.frozen_time = kTime;
  run.output = output;
  run.timeout_seconds = 20;
  testing::ProgramResult result = testing::RunProgram(run);
  result.output = testing::WithoutBuildDate(result.output);
  return result;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

void MakeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0666), 0); }

TEST(HostileFilesTest, InputsThatAreNotRegularFilesAreRefusedWithoutWaiting) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string settings;  // added to the zone's settings
    int status;
    std::string console;   // a line the console must hold
    std::string fifo = "fifo";
  };
  const Case cases[] = {
      {"settings file named on the command line a FIFO", {"-Ffifo"}, "", 1,
       "ERROR: Unable to load configuration settings, exiting\n"},
      {"settings file named on the command line an endless device", {"-F/dev/zero"}, "", 1,
       "ERROR: Unable to load configuration settings, exiting\n"},
      {"settings file a FIFO, where its template cannot be written either", {}, "", 1,
       "ERROR: Unable to create INI template, exiting\n", "tallyhawk.ini"},
      {"zone map a FIFO", {"-Zfifo"}, "", 1,
       "ERROR: Unable to create zone info template, exiting\n"},
      {"zone map an endless device", {"-Z/dev/zero"}, "", 0, "Score extraction complete.\n"},
      {"user database a FIFO", {}, "[General]\nDatUser=fifo\n", 1,
       "ERROR: Failed to open user database, exiting\n"},
      {"squad database an endless device", {}, "[General]\nDatSquad=/dev/zero\n", 1,
       "ERROR: Failed to open squad database, exiting\n"},
      {"score database an endless device", {}, "[General]\nDatScore=/dev/zero\n", 1,
       "ERROR: Failed to open score database, exiting\n"},
      {"score database a folder", {}, "[General]\nDatScore=.\n", 1,
       "ERROR: Failed to open score database, exiting\n"},
      {"log a FIFO without a reader", {"-Lfifo"}, "", 0,
       "WARNING:  Unable to open log file 'fifo', no log will be kept\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteZone(dir, c.settings);
    unlink((dir / c.fifo).c_str());
    MakeFifo(dir / c.fifo);
    const testing::ProgramResult run = Tallyhawk(dir, c.args);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(Contains(run.output, c.console)) << run.output;
  }
}

TEST(HostileFilesTest, ErrorFileThatIsAFifoWithoutAReaderIsReportedUnwritten) {
  TempDir dir;
  WriteZone(dir);
  unlink((dir / "user.dat").c_str());
  MakeFifo(dir / "tallyhawk.err");
  const testing::ProgramResult run = Tallyhawk(dir, {});
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.output, "*** Error occurred, exiting.  (Unable to write error file)\n"));
}

TEST(HostileFilesTest, LogNamingAnInputIsNeverWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    bool warned_first;  // before the banner, or after the settings are read
  };
  const Case cases[] = {
      {{"-Luser.dat"}, "user.dat", false},
      {{"-Lsquad.dat"}, "squad.dat", false},
      {{"-L./score.dat"}, "score.dat", false},
      {{"-Ltallyhawk.ini"}, "tallyhawk.ini", true},
      {{"-Lzones.txt", "-Zzones.txt"}, "zones.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    WriteZone(dir);
    WriteFile(dir / "zones.txt", "3:Arena\r\n");
    const std::string before = ReadFile(dir / c.input);
    const testing::ProgramResult run = Tallyhawk(dir, c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir / c.input), before);
    const std::string warning =
        "WARNING:  Unable to open log file '" + c.args[0].substr(2) + "', no log will be kept\n";
    const std::string opening =
        c.warned_first ? warning + testing::kBanner + testing::kReadingSettings
                       : std::string(testing::kBanner) + testing::kReadingSettings + warning;
    EXPECT_EQ(run.output.substr(0, opening.size()), opening);
  }
}

TEST(HostileFilesTest, LogNamingAMissingZoneMapLeavesTheMapToItsTemplate) {
  TempDir dir;
  WriteZone(dir);
  const testing::ProgramResult run = Tallyhawk(dir, {"-Lzones.txt", "-Zzones.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir / "zones.txt").rfind("// Tallyhawk ZoneDir Template\r\n", 0), 0u);
  EXPECT_TRUE(Contains(run.output, "Unable to open log file 'zones.txt'"));
}

TEST(HostileFilesTest, UnreadableSettingsAndZoneMapEndTheRunAndStayAsTheyAre) {
  if (!testing::CanRunAsOrdinaryUser()) GTEST_SKIP() << "no ordinary user to run as";
  struct Case {
    std::string file;
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {"tallyhawk.ini", {}, "ERROR: Unable to load configuration settings\n"},
      {"zones.txt", {"-Zzones.txt"}, "ERROR: Unable to read zone info file, exiting\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    WriteZone(dir);
    WriteFile(dir / "zones.txt", "3:Arena\r\n");
    const std::string before = ReadFile(dir / c.file);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    for (const char* name : {"user.dat", "squad.dat", "score.dat", "tallyhawk.ini", "zones.txt"})
      ASSERT_EQ(chmod((dir / name).c_str(), 0666), 0);
    ASSERT_EQ(chmod((dir / c.file).c_str(), 0200), 0);
    testing::ProgramRun run;
    run.program = testing::TallyhawkPath();
    run.args = c.args;
    run.directory = dir.path();
    run.frozen_time = kTime;
    run.as_ordinary_user = true;
    const testing::ProgramResult result = testing::RunProgram(run);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.output, c.error)) << result.output;
    ASSERT_EQ(chmod((dir / c.file).c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(dir / c.file), before);
  }
}

TEST(HostileFilesTest, ZoneMapEntryWithAnEmptyNameIsNoEntry) {
  TempDir dir;
  WriteZone(dir, "[Output]\nUseSubDir=1\n[User]\nDoWins=1\n");
  WriteFile(dir / "zones.txt", "3:\r\n");
  const testing::ProgramResult run = Tallyhawk(dir, {"-Zzones.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(testing::FileExists(dir / "3/PilotStats.html")) << run.output;
}

TEST(HostileFilesTest, MemoryThatRunsOutEndsTheRunWithAnError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  TempDir dir;
  WriteZone(dir);
  // A user database of 1 GiB of zeros (a hole, so it costs no disk): far more records than
  // 256 MiB of address space holds.
  const int fd = open((dir / "user.dat").c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);
  close(fd);
  testing::ProgramRun run;
  run.program = testing::TallyhawkPath();
  run.directory = dir.path();
  run.frozen_time = kTime;
  run.address_space_limit = size_t{256} << 20;
  const testing::ProgramResult result = testing::RunProgram(run);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Contains(result.output, "ERROR: Not enough memory, exiting\n")) << result.output;
  EXPECT_TRUE(Contains(ReadFile(dir / "tallyhawk.err"), "Not enough memory, exiting"));
}

TEST(HostileFilesTest, ConsoleThatGoesAwayNeitherStopsTheRunNorMixesIntoTheLog) {
  TempDir piped;
  WriteZone(piped);
  const testing::ProgramResult normal = Tallyhawk(piped, {});
  ASSERT_EQ(normal.status, 0);
  const std::string log = ReadFile(piped / "tallyhawk.log");
  for (OutputTo output : {OutputTo::kClosedPipe, OutputTo::kNothing, OutputTo::kFullDevice}) {
    SCOPED_TRACE(static_cast<int>(output));
    TempDir dir;
    WriteZone(dir);
    const testing::ProgramResult run = Tallyhawk(dir, {}, output);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadFile(dir / "tallyhawk.log"), log);
    EXPECT_TRUE(testing::FileExists(dir / "Usage.html"));
  }
}

TEST(HostileFilesTest, HelpAndVersionThatCannotBeWrittenFail) {
  TempDir dir;
  for (const char* request : {"--help", "--version"}) {
    for (OutputTo output : {OutputTo::kClosedPipe, OutputTo::kFullDevice}) {
      SCOPED_TRACE(request);
      EXPECT_EQ(Tallyhawk(dir, {request}, output).status, 1);
    }
    EXPECT_EQ(Tallyhawk(dir, {request}).status, 0);
  }
}

}  // namespace
}  // namespace zs
