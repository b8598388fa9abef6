// Whole runs of tallyhawk against files that are not what a zone holds: devices and FIFOs where
// inputs belong, a log that names an input, files it may not read, too little memory, a console
// that goes away. Each run must end with the stated outcome, in time, and leave its inputs alone.
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/db/records.h"
#include "tests/support/program.h"
#include "tests/support/system.h"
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

void MakeFifo(const std::string& path) { ASSERT_TRUE(testing::MakeFifo(path)); }

TEST(HostileFilesTest, InputsThatAreNotRegularFilesAreRefusedWithoutWaiting) {
  ZS_SKIP_UNLESS_POSIX("FIFOs and /dev/zero");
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
      // A template is never written over a file, a device included.
      {"zone map an endless device", {"-Z/dev/zero"}, "", 1,
       "ERROR: Unable to create zone info template, exiting\n"},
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

TEST(HostileFilesTest, ReadErrorEndsTheRunInsteadOfEndingTheDatabase) {
  ZS_SKIP_UNLESS_POSIX("/proc");
  // A regular file whose reading fails: the first bytes of a process's memory are not mapped.
  for (const char* key : {"DatUser", "DatSquad", "DatScore"}) {
    SCOPED_TRACE(key);
    TempDir dir;
    WriteZone(dir, std::string("[General]\n") + key + "=/proc/self/mem\n");
    const testing::ProgramResult run = Tallyhawk(dir, {});
    EXPECT_EQ(run.status, 1);
    const std::string database = std::string(key) == "DatUser"    ? "user"
                                 : std::string(key) == "DatSquad" ? "squad"
                                                                  : "score";
    EXPECT_TRUE(Contains(run.output, "ERROR: Failed to read " + database + " database, exiting\n"))
        << run.output;
    EXPECT_EQ(run.errors, "tallyhawk: /proc/self/mem: cannot read the " + database +
                              " database: Input/output error\n");
  }
}

TEST(HostileFilesTest, ErrorFileThatIsAFifoWithoutAReaderIsReportedUnwritten) {
  ZS_SKIP_UNLESS_POSIX("FIFOs");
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
  ZS_SKIP_UNLESS_POSIX("permission bits and other users");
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
  ZS_SKIP_UNLESS_POSIX("address space limits");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
  TempDir dir;
  WriteZone(dir);
  // A user database of 1 GiB of zeros (a hole, so it costs no disk): far more records than
  // 256 MiB of address space holds.
  std::filesystem::resize_file(dir / "user.dat", 0);
  std::filesystem::resize_file(dir / "user.dat", uintmax_t{1} << 30);
  testing::ProgramRun run;
  run.program = testing::TallyhawkPath();
  run.directory = dir.path();
  run.frozen_time = kTime;
  run.address_space_limit = size_t{256} << 20;
  const testing::ProgramResult result = testing::RunProgram(run);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Contains(result.output, "ERROR: Not enough memory, exiting\n")) << result.output;
  EXPECT_TRUE(Contains(ReadFile(dir / "tallyhawk.err"), "Not enough memory, exiting"));

  // The dialog program shows an error box and the extraction ends.
  run.program = testing::RankmereRunPath();
  run.args = {"ScoreID=3"};
  const testing::ProgramResult dialog = testing::RunProgram(run);
  EXPECT_EQ(dialog.status, 0);
  EXPECT_TRUE(Contains(dialog.output,
                       "message\terror\tError\tNot enough memory to finish the extraction.\n"))
      << dialog.output;
}

TEST(HostileFilesTest, SparseScoreFileOver4GiBIsCountedWholeBeforeMemoryRunsOut) {
  ZS_SKIP_UNLESS_POSIX("address space limits");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
  TempDir dir;
  WriteZone(dir);
  // 4.5 GiB of zeros (a hole): more records than 32 bits of bytes hold, all numbered 0.
  constexpr uintmax_t kBytes = uintmax_t{9} << 29;
  std::filesystem::resize_file(dir / "score.dat", 0);
  std::filesystem::resize_file(dir / "score.dat", kBytes);
  // With 1 GiB the record numbers kept while counting fit; with 512 MiB they do not.
  for (const size_t limit : {size_t{1} << 30, size_t{1} << 29}) {
    SCOPED_TRACE(limit);
    testing::ProgramRun run;
    run.program = testing::TallyhawkPath();
    run.directory = dir.path();
    run.frozen_time = kTime;
    run.address_space_limit = limit;
    run.timeout_seconds = 120;
    const testing::ProgramResult result = testing::RunProgram(run);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.output, "Read " + std::to_string(kBytes / 28) + " scores\n"))
        << result.output;
    EXPECT_TRUE(Contains(result.output, "ERROR: Not enough memory, exiting\n")) << result.output;
  }
}

TEST(HostileFilesTest, ConsoleThatGoesAwayNeitherStopsTheRunNorMixesIntoTheLog) {
  ZS_SKIP_UNLESS_POSIX("closed pipes and /dev/full");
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
  ZS_SKIP_UNLESS_POSIX("closed pipes and /dev/full");
  TempDir dir;
  for (const char* request : {"--help", "--version"}) {
    for (OutputTo output : {OutputTo::kClosedPipe, OutputTo::kFullDevice}) {
      SCOPED_TRACE(request);
      EXPECT_EQ(Tallyhawk(dir, {request}, output).status, 1);
    }
    EXPECT_EQ(Tallyhawk(dir, {request}).status, 0);
  }
}

// The bytes of every file below the folder, by name.
std::map<std::string, std::string> Files(const TempDir& dir) {
  std::map<std::string, std::string> files;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.is_regular_file() && !entry.is_symlink())
      files[fs::relative(entry.path(), dir.path()).string()] = ReadFile(entry.path().string());
  }
  return files;
}

std::string Pilots(const std::vector<std::pair<uint32_t, std::string>>& pilots) {
  std::string bytes;
  for (const auto& [id, name] : pilots) {
    PilotRecord pilot;
    pilot.UserID = id;
    pilot.SquadID = id;
    pilot.Name = NameText(std::string_view(name));
    bytes += EncodePilotRecord(pilot);
  }
  return bytes;
}

std::string Squads(const std::vector<std::pair<uint32_t, std::string>>& squads) {
  std::string bytes;
  for (const auto& [id, name] : squads) {
    SquadRecord squad;
    squad.SquadID = id;
    squad.Name = NameText(std::string_view(name));
    bytes += EncodeSquadRecord(squad);
  }
  return bytes;
}

std::string Scores(const std::vector<std::pair<uint32_t, uint32_t>>& numbers_and_users) {
  std::string bytes;
  for (const auto& [number, user] : numbers_and_users)
    bytes += EncodeScoreRecord(ScoreRecord{number, 3, user, 7, 2, 300, 40});
  return bytes;
}

// Every byte 1 to 255 over eight names of 32 (without NUL), and names that try markup.
std::vector<std::pair<uint32_t, std::string>> HostileNames() {
  std::vector<std::pair<uint32_t, std::string>> names;
  for (uint32_t i = 0; i < 8; ++i) {
    std::string name;
    for (uint32_t b = 1 + 32 * i; b <= 32 + 32 * i && b <= 255; ++b) name += static_cast<char>(b);
    names.emplace_back(i + 1, name);
  }
  names.emplace_back(100, "<script>alert(1)</script>");
  names.emplace_back(101, "\"><img src=x onerror=y>");
  names.emplace_back(102, "&amp;&#60;</td></tr></table>");
  return names;
}

const std::string kEveryForm = "[Output]\nText=1\nHTML=1\nHTMLGroup=1\n[User]\nDoWins=1\n";

// A database that another program holds open: a zone server that writes it and shares it with
// every reader is read; one that shares it with nobody makes it a file that cannot be opened,
// without a wait. Both programs alike.
TEST(HostileFilesTest, DatabaseHeldOpenByAnotherProgramIsReadOnlyWhenShared) {
  const struct {
    bool share;
    int status;
    std::string console;
    std::string dialog;
  } cases[] = {
      {true, 0, "Read 1 scores\n", "Rankmere: Writing "},
      {false, 1, "ERROR: Failed to open score database, exiting\n",
       "message\twarning\tError\tCan't open file score.dat, error = 11\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.share ? "shared" : "not shared");
    // A POSIX system has no open that shares with nobody.
    if (!c.share && testing::OnPosixSystem()) continue;
    TempDir dir;
    WriteZone(dir, kEveryForm);
    const std::string scores = ReadFile(dir / "score.dat");
    {
      testing::HeldFile server(dir / "score.dat", c.share);
      ASSERT_TRUE(server.is_open());
      const testing::ProgramResult run = Tallyhawk(dir, {});
      EXPECT_FALSE(run.timed_out);
      EXPECT_EQ(run.status, c.status);
      EXPECT_TRUE(Contains(run.output, c.console)) << run.output;
      testing::ProgramRun dialog;
      dialog.program = testing::RankmereRunPath();
      dialog.args = {"ScoreID=3", "Text=1"};
      dialog.directory = dir.path();
      dialog.frozen_time = kTime;
      dialog.timeout_seconds = 20;
      const testing::ProgramResult shown = testing::RunProgram(dialog);
      EXPECT_FALSE(shown.timed_out);
      EXPECT_EQ(shown.status, 0);
      EXPECT_TRUE(Contains(shown.output, c.dialog)) << shown.output;
    }
    // Read once the server has let go: a database shared with nobody is unreadable to the test
    // too while it is held.
    EXPECT_EQ(ReadFile(dir / "score.dat"), scores);
  }
}

// A report marked read-only is no file the run may replace: both programs say so, and the file
// stays as it was. (A POSIX system lets a rename replace a file whatever its permission bits.)
TEST(HostileFilesTest, ReadOnlyReportIsNotReplaced) {
  if (testing::OnPosixSystem()) GTEST_SKIP() << "Windows only: the read-only attribute";
  for (bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "rankmere-run" : "tallyhawk");
    TempDir dir;
    WriteZone(dir, kEveryForm);
    const std::string report = dialog ? "Wins.html" : "Wins3.html";
    WriteFile(dir / report, "kept");
    ASSERT_TRUE(testing::MakeReadOnly(dir / report));
    testing::ProgramRun run;
    run.program = dialog ? testing::RankmereRunPath() : testing::TallyhawkPath();
    if (dialog) run.args = {"ScoreID=3", "HTML=1"};
    run.directory = dir.path();
    run.frozen_time = kTime;
    run.timeout_seconds = 20;
    const testing::ProgramResult result = testing::RunProgram(run);
    EXPECT_EQ(result.status, dialog ? 0 : 1);
    EXPECT_TRUE(Contains(result.output, dialog ? "Unable to open output file Wins.html."
                                               : "ERROR: Unable to open file"))
        << result.output;
    EXPECT_EQ(ReadFile(dir / report), "kept");
  }
}

// Every list of every form on, and no usage figure that depends on the clock.
std::string BusySettings(uint32_t top_x) {
  return "[General]\nTopX=" + std::to_string(top_x) +
         "\n[User]\nDoTotalPoints=1\nDoFlagPoints=1\nDoKillPoints=1\nDoAvgKill=1\n"
         "DoWins=1\nDoLosses=1\nDoRatio=1\nDoRating=1\n[Squad]\nDoTotalPoints=1\n"
         "DoAvgPoints=1\nDoAvgKill=1\nDoWins=1\nDoLosses=1\nDoRatio=1\nDoRating=1\n"
         "DoMembers=1\n[Usage]\nDoActivePlayers=0\nDoNewPlayers=0\n"
         "[Output]\nText=1\nHTML=1\nHTMLGroup=1\n";
}

// A zone of 20 score IDs with the settings above: hundreds of reports, and a run long enough to
// be stopped part-way.
void WriteBusyZone(const TempDir& dir, uint32_t top_x) {
  std::vector<std::pair<uint32_t, std::string>> people;
  std::vector<std::pair<uint32_t, std::string>> squads;
  for (uint32_t id = 0; id < 3000; ++id) people.emplace_back(id, "pilot" + std::to_string(id));
  for (uint32_t id = 0; id < 300; ++id) squads.emplace_back(id, "squad" + std::to_string(id));
  std::string scores;
  uint32_t number = 0;
  for (uint32_t score_id = 1; score_id <= 20; ++score_id) {
    for (uint32_t user = 0; user < 3000; user += 1 + score_id % 3) {
      scores += EncodeScoreRecord(ScoreRecord{number++, score_id, user,
                                              static_cast<uint16_t>((user * 7 + score_id) % 50),
                                              static_cast<uint16_t>((user * 3) % 40),
                                              user * 13 % 1000, user * 5 % 300});
    }
  }
  std::string users;
  for (const auto& [id, name] : people) {
    PilotRecord pilot;
    pilot.UserID = id;
    pilot.SquadID = id % 300;
    pilot.Name = NameText(std::string_view(name));
    users += EncodePilotRecord(pilot);
  }
  WriteFile(dir / "user.dat", users);
  WriteFile(dir / "squad.dat", Squads(squads));
  WriteFile(dir / "score.dat", scores);
  WriteFile(dir / "tallyhawk.ini", BusySettings(top_x));
}

// What a run leaves in the folder besides its inputs, log and error file, without the lines
// that hold the run's date, which two runs need not share.
std::map<std::string, std::string> Reports(const TempDir& dir) {
  std::map<std::string, std::string> reports = Files(dir);
  for (const char* name : {"user.dat", "squad.dat", "score.dat", "tallyhawk.ini", "zoneinfo.txt",
                           "tallyhawk.log", "tallyhawk.err"})
    reports.erase(name);
  for (auto& [name, bytes] : reports) {
    std::string kept;
    for (size_t start = 0; start < bytes.size();) {
      const size_t end = std::min(bytes.find('\n', start), bytes.size() - 1) + 1;
      const std::string_view line(bytes.data() + start, end - start);
      if (!line.starts_with("Run Date:") && !line.starts_with("Compiled on ")) kept += line;
      start = end;
    }
    bytes = kept;
  }
  return reports;
}

bool IsTemporary(const std::string& name) { return name.starts_with(".") && name.ends_with(".tmp"); }

// Every report in the folder is whole: one of the runs' own, byte for byte, never a mix.
void ExpectEachReportFromOneRun(const std::map<std::string, std::string>& found,
                                const std::map<std::string, std::string>& one,
                                const std::map<std::string, std::string>& other,
                                bool temporaries_allowed) {
  for (const auto& [name, bytes] : found) {
    if (IsTemporary(name)) {
      EXPECT_TRUE(temporaries_allowed) << name;
      continue;
    }
    const bool from_one = one.count(name) != 0 && one.at(name) == bytes;
    const bool from_other = other.count(name) != 0 && other.at(name) == bytes;
    EXPECT_TRUE(from_one || from_other) << name << " is not whole:\n" << bytes.substr(0, 300);
  }
}

// A run of either program over the busy zone; tallyhawk takes the top list from the zone's
// settings, the dialog program from `top_x`. The runs are on the real clock: a run that is
// stopped cannot be under faketime, and its time must compare with the others'.
testing::ProgramResult RunIn(const TempDir& dir, int stop_after_milliseconds = 0,
                             int stop_signal = testing::kKillSignal, bool dialog = false, uint32_t top_x = 0) {
  testing::ProgramRun run;
  run.program = dialog ? testing::RankmereRunPath() : testing::TallyhawkPath();
  if (dialog)
    run.args = {"ScoreID=3", "TopX=" + std::to_string(top_x), "Text=1", "HTML=1", "HTMLGroup=1",
                "Usage.DoActivePlayers=0", "Usage.DoNewPlayers=0"};
  run.directory = dir.path();
  run.stop_after_milliseconds = stop_after_milliseconds;
  run.stop_signal = stop_signal;
  return testing::RunProgram(run);
}

// The reports of a whole tallyhawk run over the busy zone.
std::map<std::string, std::string> ReportsOfARun(uint32_t top_x) {
  TempDir dir;
  WriteBusyZone(dir, top_x);
  EXPECT_EQ(RunIn(dir).status, 0);
  return Reports(dir);
}

// A run that is stopped part-way, over the reports of a run with a longer top list, leaves each
// report as it was or as the new run wrote it whole.
TEST(HostileRunsTest, AStoppedRunLeavesEachReportOldOrNewAndWhole) {
  ZS_SKIP_UNLESS_POSIX("signals");
  for (bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "rankmere-run" : "tallyhawk");
    TempDir old_dir;
    WriteBusyZone(old_dir, 500);
    ASSERT_EQ(RunIn(old_dir, 0, 0, dialog, 500).status, 0);
    const std::map<std::string, std::string> old_reports = Reports(old_dir);
    ASSERT_GT(old_reports.size(), dialog ? 30u : 600u);

    // The fastest of three whole runs: a stop well within it comes before the run ends.
    TempDir new_dir;
    WriteBusyZone(new_dir, 50);
    auto took = std::chrono::milliseconds::max();
    for (int i = 0; i < 3; ++i) {
      const auto start = std::chrono::steady_clock::now();
      ASSERT_EQ(RunIn(new_dir, 0, 0, dialog, 50).status, 0);
      took = std::min(took, std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start));
    }
    const std::map<std::string, std::string> new_reports = Reports(new_dir);
    ASSERT_EQ(new_reports.size(), old_reports.size());

    const struct {
      int percent;  // of the fastest whole run's time
      int signal;
    } stops[] = {{5, testing::kKillSignal}, {15, SIGTERM}, {30, testing::kKillSignal}, {45, SIGINT},
                 {60, testing::kKillSignal}};
    // Not every stop may come in time on a busy machine, but most must: a machine that grew
    // faster since the timing gets another round of stops, each at half the time before.
    int stopped = 0;
    for (int halvings = 0; halvings < 3 && stopped < 3; ++halvings) {
      stopped = 0;
      for (const auto& stop : stops) {
        SCOPED_TRACE(stop.percent);
        TempDir dir;
        WriteBusyZone(dir, 50);
        for (const auto& [name, bytes] : old_reports) WriteFile(dir / name, bytes);
        const int after = std::max<int>(
            1, static_cast<int>((took.count() * stop.percent / 100) >> halvings));
        const testing::ProgramResult run = RunIn(dir, after, stop.signal, dialog, 50);
        stopped += run.stopped && run.status == -1;
        ExpectEachReportFromOneRun(Reports(dir), old_reports, new_reports, true);
      }
    }
    EXPECT_GE(stopped, 3);
  }
}

// A run that fails part-way (here: a report it cannot write) leaves each report old or new, and
// no temporary file.
TEST(HostileRunsTest, AFailingRunLeavesNoTemporaryFile) {
  const std::map<std::string, std::string> old_reports = ReportsOfARun(500);
  TempDir dir;
  WriteBusyZone(dir, 50);
  for (const auto& [name, bytes] : old_reports) WriteFile(dir / name, bytes);
  unlink((dir / "Rating7.txt").c_str());
  ASSERT_TRUE(testing::MakeFolder(dir / "Rating7.txt"));
  EXPECT_EQ(RunIn(dir).status, 1);
  const std::map<std::string, std::string> left = Reports(dir);
  for (const auto& [name, bytes] : left) EXPECT_FALSE(IsTemporary(name)) << name;
  ExpectEachReportFromOneRun(left, old_reports, ReportsOfARun(50), false);
}

// Two runs at once in one folder: each report is one run's whole report.
TEST(HostileRunsTest, TwoRunsAtOnceInOneFolderLeaveNoReportMixed) {
  TempDir dir;
  WriteBusyZone(dir, 500);
  WriteFile(dir / "other.ini", BusySettings(50));
  testing::ProgramResult first;
  std::thread beside([&] { first = RunIn(dir); });
  testing::ProgramRun run;
  run.program = testing::TallyhawkPath();
  run.args = {"-Fother.ini", "-Lother.log"};
  run.directory = dir.path();
  const testing::ProgramResult second = testing::RunProgram(run);
  beside.join();
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(second.status, 0);
  std::map<std::string, std::string> reports = Reports(dir);
  reports.erase("other.ini");
  reports.erase("other.log");
  const std::map<std::string, std::string> one = ReportsOfARun(500);
  EXPECT_EQ(reports.size(), one.size());
  ExpectEachReportFromOneRun(reports, one, ReportsOfARun(50), false);
}

// Links planted in the folder are replaced by what the run writes, never written through; the
// log is not opened through one; the error file is never written over an input.
TEST(HostileRunsTest, PlantedLinksAreNeverWrittenThrough) {
  ZS_SKIP_UNLESS_POSIX("symbolic links");
  TempDir dir;
  WriteZone(dir, kEveryForm);
  TempDir elsewhere;
  WriteFile(elsewhere / "page.html", "someone else's page");
  WriteFile(elsewhere / "log.txt", "someone else's log");
  ASSERT_TRUE(testing::MakeLink("score.dat", dir / "Wins3.html"));
  ASSERT_TRUE(testing::MakeLink(elsewhere / "page.html", dir / "Wins3.txt"));
  ASSERT_TRUE(testing::MakeLink(elsewhere / "log.txt", dir / "tallyhawk.log"));
  const std::string scores = ReadFile(dir / "score.dat");

  const testing::ProgramResult run = Tallyhawk(dir, {});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.output.starts_with(
      "WARNING:  Unable to open log file 'tallyhawk.log', no log will be kept\n"))
      << run.output;
  EXPECT_EQ(ReadFile(dir / "score.dat"), scores);
  EXPECT_EQ(ReadFile(elsewhere / "page.html"), "someone else's page");
  EXPECT_EQ(ReadFile(elsewhere / "log.txt"), "someone else's log");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / "Wins3.html")));
  EXPECT_TRUE(ReadFile(dir / "Wins3.html").starts_with("<HTML>"));
  // The next run reads the scores it always read.
  EXPECT_TRUE(Contains(Tallyhawk(dir, {}).output, "Read 1 scores\n"));

  // The error file is a link to elsewhere: replaced, not written through.
  ASSERT_TRUE(testing::MakeLink(elsewhere / "page.html", dir / "tallyhawk.err"));
  WriteFile(dir / "tallyhawk.ini", kEveryForm + "[General]\nDatUser=nobody.dat\n");
  EXPECT_TRUE(Contains(Tallyhawk(dir, {}).output, "(Logged to error file)\n"));
  EXPECT_EQ(ReadFile(elsewhere / "page.html"), "someone else's page");
  EXPECT_TRUE(Contains(ReadFile(dir / "tallyhawk.err"), "Failed to open user database"));
}

// An error file whose name is one of the run's inputs is not written: the input stays.
TEST(HostileRunsTest, ErrorFileNamingAnInputIsNeverWritten) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string settings;  // replaces the zone's settings; empty: kept
    std::string input;     // the file named tallyhawk.err
  } cases[] = {
      {"the score database", {}, "[General]\nDatUser=missing.dat\nDatScore=tallyhawk.err\n",
       "score.dat"},
      {"the settings file", {"-Ftallyhawk.err"}, "", "tallyhawk.ini"},
      {"the zone map", {"-Ztallyhawk.err"}, "", "zoneinfo.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteZone(dir, "[General]\nDatUser=missing.dat\n");
    WriteFile(dir / "zoneinfo.txt", "3:Arena\r\n");
    if (!c.settings.empty()) WriteFile(dir / "tallyhawk.ini", c.settings);
    ASSERT_EQ(rename((dir / c.input).c_str(), (dir / "tallyhawk.err").c_str()), 0);
    const std::string before = ReadFile(dir / "tallyhawk.err");
    const testing::ProgramResult run = Tallyhawk(dir, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.ends_with("ERROR: Failed to open user database, exiting\n"
                                     "*** Error occurred, exiting.  (Unable to write error file)\n"))
        << run.output;
    EXPECT_EQ(ReadFile(dir / "tallyhawk.err"), before);
  }
}

// Where no second thread can be had, the lists are gathered on the run's own thread: the same
// reports, and no abort.
TEST(HostileRunsTest, ARunThatCannotStartItsSecondThreadWritesTheSameReports) {
  ZS_SKIP_UNLESS_POSIX("process limits");
  if (!testing::RunsAsRoot()) GTEST_SKIP() << "a process limit of its own needs root";
  TempDir free_dir;
  WriteBusyZone(free_dir, 50);
  testing::ProgramRun run;
  run.program = testing::TallyhawkPath();
  run.directory = free_dir.path();
  ASSERT_EQ(testing::RunProgram(run).status, 0);

  TempDir dir;
  WriteBusyZone(dir, 50);
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  for (const char* name : {"user.dat", "squad.dat", "score.dat", "tallyhawk.ini"})
    ASSERT_EQ(chmod((dir / name).c_str(), 0666), 0);
  run.directory = dir.path();
  run.process_limit = 1;
  const testing::ProgramResult limited = testing::RunProgram(run);
  ASSERT_EQ(limited.status, 0) << limited.output << limited.errors;
  EXPECT_TRUE(Contains(limited.errors, "no second thread")) << limited.errors;
  const std::map<std::string, std::string> reports = Reports(dir);
  EXPECT_EQ(reports.size(), Reports(free_dir).size());
  EXPECT_TRUE(reports == Reports(free_dir));
}

// A zone the program should get through (with reports), or a file in the way it should refuse,
// and what must be true after either program's run.
struct ZoneCase {
  const char* what;
  std::function<void(const TempDir&)> make;  // after the small zone is written
  int tallyhawk_status;
  std::string tallyhawk_console;  // a part the console must hold
  int rankmere_status;
  std::string rankmere_output;  // a part its event lines must hold; empty: not for rankmere
  std::vector<std::string> tallyhawk_args = {};
  uint64_t file_size_limit = 0;  // bytes a file may grow to, as on a nearly full disk; 0: any
};

// Settings, or a zone map, that are anything but: the run reads what it can and goes on.
std::string Garbage(int kind) {
  switch (kind) {
    case 0:
      return std::string("[General]\0TopX=5\n\0\0[User]\nDoWins=\0" "1\n", 28);
    case 1: {
      std::string bytes;
      for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919) % 256);
      return bytes;
    }
    case 2:
      return "[User]\nDoWins=" + std::string(100000, '1') + "\n3:" + std::string(100000, 'z');
    default:
      return "[User]\nDoWins=1";  // no line end
  }
}

std::vector<ZoneCase> ZoneCases() {
  return {
      {"IDs 0 and 4294967295 in all three files",
       [](const TempDir& dir) {
         WriteFile(dir / "user.dat", Pilots({{0, "Zero"}, {4294967295u, "Top"}}));
         WriteFile(dir / "squad.dat", Squads({{0, "SqZero"}, {4294967295u, "SqTop"}}));
         WriteFile(dir / "score.dat", Scores({{0, 0}, {4294967295u, 4294967295u}}));
       },
       0, "Read 2 scores\n", 0, "Rankmere: Writing "},
      {"record numbers scattered over the 32-bit range, out of order",
       [](const TempDir& dir) {
         WriteFile(dir / "user.dat", Pilots({{1, "One"}, {2, "Two"}}));
         WriteFile(dir / "score.dat",
                   Scores({{4000000000u, 1}, {7, 2}, {2147483648u, 1}, {99, 2}}));
       },
       0, "Read 4 scores\n", 0, "Rankmere: Writing "},
      {"files that are not a whole number of records",
       [](const TempDir& dir) {
         for (const char* name : {"user.dat", "squad.dat", "score.dat"})
           WriteFile(dir / name, ReadFile(dir / name) + std::string(5, '\x7f'));
       },
       0, "Read 1 scores\n", 0, "message\terror\tData Error\tMalformed squad record\n"},
      {"names of every byte, without NUL, and names that try markup",
       [](const TempDir& dir) {
         WriteFile(dir / "user.dat", Pilots(HostileNames()));
         WriteFile(dir / "squad.dat", Squads(HostileNames()));
         std::vector<std::pair<uint32_t, uint32_t>> scores;
         for (const auto& [id, name] : HostileNames()) scores.emplace_back(id, id);
         WriteFile(dir / "score.dat", Scores(scores));
       },
       0, "Read 11 scores\n", 0, "Rankmere: Writing "},
      // Wins3.html is tallyhawk's report, Wins.html the dialog program's.
      {"a report that is a folder",
       [](const TempDir& dir) {
         for (const char* name : {"Wins3.html", "Wins.html"})
           ASSERT_TRUE(testing::MakeFolder(dir / name));
       },
       1, "ERROR: ", 0, "Unable to open output file Wins.html."},
      {"settings of NUL bytes",
       [](const TempDir& dir) { WriteFile(dir / "tallyhawk.ini", Garbage(0)); }, 0,
       "Score extraction complete.\n", 0, ""},
      {"settings of binary garbage",
       [](const TempDir& dir) { WriteFile(dir / "tallyhawk.ini", Garbage(1)); }, 0,
       "Score extraction complete.\n", 0, ""},
      {"settings with lines of 100,000 characters",
       [](const TempDir& dir) { WriteFile(dir / "tallyhawk.ini", Garbage(2)); }, 0,
       "Score extraction complete.\n", 0, ""},
      {"settings without a line end",
       [](const TempDir& dir) { WriteFile(dir / "tallyhawk.ini", Garbage(3)); }, 0,
       "Score extraction complete.\n", 0, ""},
      {"zone maps of garbage and long lines",
       [](const TempDir& dir) {
         WriteFile(dir / "tallyhawk.ini", kEveryForm + "[Output]\nUseSubDir=1\n");
         WriteFile(dir / "zones.txt", Garbage(0) + Garbage(1) + Garbage(2));
       },
       1, "ERROR: Subdirectory name on zone map line 21 is too long, exiting\n", 0, "",
       {"-Zzones.txt"}},
      {"a missing output folder",
       [](const TempDir& dir) {
         WriteFile(dir / "tallyhawk.ini", kEveryForm + "[Output]\nDirectory=missing/\n");
       },
       1, "ERROR: Unable to open file for group HTML output\n", 0, ""},
      {"a file in the way of the output folder",
       [](const TempDir& dir) {
         WriteFile(dir / "afile", "x");
         WriteFile(dir / "tallyhawk.ini", kEveryForm + "[Output]\nDirectory=afile/\n");
       },
       1, "ERROR: Unable to open file for group HTML output\n", 0, ""},
  };
}

// The cases that need links, FIFOs or a file size limit.
std::vector<ZoneCase> PosixZoneCases() {
  return {
      // The link is replaced by the report: the input it names stays as it was.
      {"a report that is a link to an input",
       [](const TempDir& dir) {
         for (const char* name : {"Wins3.html", "Wins.html"})
           ASSERT_TRUE(testing::MakeLink("score.dat", dir / name));
       },
       0, "Score extraction complete.\n", 0, "Rankmere: Writing Wins.html ..."},
      {"reports on a disk that takes no more than 100 bytes a file", [](const TempDir&) {}, 1,
       "ERROR: Unable to write file ", 0, "Unable to write output file ", {}, 100},
      {"the databases FIFOs",
       [](const TempDir& dir) {
         for (const char* name : {"user.dat", "squad.dat", "score.dat"}) {
           unlink((dir / name).c_str());
           MakeFifo(dir / name);
         }
       },
       1, "ERROR: Failed to open user database, exiting\n", 0,
       "message\twarning\tError\tAccess denied: squad.dat\n"},
  };
}

void RunZoneCases(const std::vector<ZoneCase>& cases) {
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool dialog : {false, true}) {
      if (dialog && c.rankmere_output.empty()) continue;
      SCOPED_TRACE(dialog ? "rankmere-run" : "tallyhawk");
      TempDir dir;
      WriteZone(dir, kEveryForm);
      c.make(dir);
      const std::map<std::string, std::string> before = Files(dir);
      testing::ProgramRun run;
      run.program = dialog ? testing::RankmereRunPath() : testing::TallyhawkPath();
      run.args = dialog ? std::vector<std::string>{"ScoreID=3", "Text=1", "HTML=1", "HTMLGroup=1"}
                        : c.tallyhawk_args;
      run.directory = dir.path();
      run.frozen_time = kTime;
      run.timeout_seconds = 20;
      run.file_size_limit = c.file_size_limit;
      const testing::ProgramResult result = testing::RunProgram(run);
      EXPECT_FALSE(result.timed_out);
      EXPECT_EQ(result.status, dialog ? c.rankmere_status : c.tallyhawk_status);
      EXPECT_TRUE(Contains(result.output, dialog ? c.rankmere_output : c.tallyhawk_console))
          << result.output;
      const std::map<std::string, std::string> after = Files(dir);
      for (const auto& [name, bytes] : before) {
        if (name == "tallyhawk.log" || name == "tallyhawk.err") continue;
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_EQ(after.at(name), bytes) << name;
      }
      // What a name tried to write as markup stays text.
      for (const auto& [name, bytes] : after) {
        if (name.ends_with(".html")) {
          EXPECT_FALSE(Contains(bytes, "<script>")) << name;
        }
      }
    }
  }
}

TEST(HostileZonesTest, EachProgramEndsAsStatedAndLeavesItsInputsAlone) {
  RunZoneCases(ZoneCases());
}

TEST(HostileZonesTest, EachProgramEndsAsStatedWithLinksFifosAndAFullDisk) {
  ZS_SKIP_UNLESS_POSIX("symbolic links, FIFOs and file size limits");
  RunZoneCases(PosixZoneCases());
}

TEST(HostileZonesTest, OutputFolderOnAFullDiskEndsTheRunWithAnError) {
  ZS_SKIP_UNLESS_POSIX("tmpfs mounts");
  TempDir dir;
  WriteZone(dir, kEveryForm + "[Output]\nDirectory=full/\n");
  ASSERT_TRUE(testing::MakeFolder(dir / "full"));
  if (!testing::RunsAsRoot() ||
      system(("mount -t tmpfs -o size=16k tmpfs " + dir / "full" + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root)";
  const testing::ProgramResult run = Tallyhawk(dir, {});
  EXPECT_EQ(system(("umount " + dir / "full").c_str()), 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Contains(run.output, "ERROR: Unable to write file full/")) << run.output;
}

TEST(HostileZonesTest, UnwritableOutputFolderEndsTheRunWithAnError) {
  ZS_SKIP_UNLESS_POSIX("permission bits and other users");
  if (!testing::CanRunAsOrdinaryUser()) GTEST_SKIP() << "no ordinary user to run as";
  TempDir dir;
  WriteZone(dir, kEveryForm + "[Output]\nDirectory=locked/\n");
  ASSERT_TRUE(testing::MakeFolder(dir / "locked"));
  std::filesystem::permissions(dir / "locked", std::filesystem::perms(0555));
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  for (const char* name : {"user.dat", "squad.dat", "score.dat", "tallyhawk.ini"})
    ASSERT_EQ(chmod((dir / name).c_str(), 0666), 0);
  testing::ProgramRun run;
  run.program = testing::TallyhawkPath();
  run.directory = dir.path();
  run.frozen_time = kTime;
  run.as_ordinary_user = true;
  const testing::ProgramResult result = testing::RunProgram(run);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Contains(result.output, "ERROR: Unable to open file for group HTML output\n"))
      << result.output;
}

TEST(HostileZonesTest, ScoreFileRewrittenDuringTheRunNeitherCrashesNorHangs) {
  TempDir dir;
  WriteZone(dir, kEveryForm);
  std::vector<std::pair<uint32_t, uint32_t>> scores;
  for (uint32_t i = 0; i < 200000; ++i) scores.emplace_back(i, i % 2);
  const std::string full = Scores(scores);
  WriteFile(dir / "score.dat", full);
  std::atomic<bool> done = false;
  std::thread writer([&] {
    // Another process truncates and rewrites the file over and over.
    for (uint32_t round = 0; !done; ++round) {
      std::FILE* file = std::fopen((dir / "score.dat").c_str(), "wb");
      if (file == nullptr) continue;
      const size_t length = (round * 7919) % full.size();
      EXPECT_EQ(std::fwrite(full.data(), 1, length, file), length);
      std::fclose(file);
    }
  });
  for (int i = 0; i < 5; ++i) {
    const testing::ProgramResult run = Tallyhawk(dir, {});
    EXPECT_FALSE(run.timed_out);
    EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status;
  }
  done = true;
  writer.join();
}

// Every file and folder below the folder, by name, with a file's bytes: what a run may not add
// to or change.
std::map<std::string, std::string> Entries(const TempDir& dir) {
  std::map<std::string, std::string> entries;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    const std::string name = fs::relative(entry.path(), dir.path()).string();
    entries[name] = entry.is_regular_file() ? ReadFile(entry.path().string()) : "<folder>";
  }
  return entries;
}

TEST(HostileZonesTest, PathCutByANulOrTheLineLengthEndsTheRunBeforeAnythingIsWritten) {
  using namespace std::string_literals;
  // Cut at its 117th character, the folder named exists: the reports would land in it.
  const std::string folder(117, 'd');
  struct Case {
    const char* what;
    std::string settings;  // added to every report form
    std::string zone_map;  // zones.txt, when not empty
    std::string error;
    std::string note;  // a part of the operator's note
  };
  const Case cases[] = {
      {"a NUL in Directory", "[Output]\nDirectory=out\0/\n"s, "",
       "Path of setting Directory holds a NUL byte, exiting",
       "tallyhawk.ini:26: the value of Directory holds a NUL byte"},
      {"a NUL in the zone map name of the score ID", "[Output]\nUseSubDir=1\n",
       "3:user.dat\0x\r\n"s,
       "Subdirectory name on zone map line 1 holds a NUL byte, exiting",
       "zones.txt:1: the folder name of score ID 3 holds a NUL byte"},
      {"a Directory line past 127 characters",
       "[Output]\nDirectory=" + folder + "abc\n", "",
       "Path of setting Directory is too long, exiting",
       "tallyhawk.ini:26: the line of Directory goes on past 127 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteZone(dir, kEveryForm + c.settings);
    ASSERT_TRUE(testing::MakeFolder(dir / folder));
    std::vector<std::string> args;
    if (!c.zone_map.empty()) {
      WriteFile(dir / "zones.txt", c.zone_map);
      args.push_back("-Zzones.txt");
    }
    const std::map<std::string, std::string> before = Entries(dir);
    const testing::ProgramResult run = Tallyhawk(dir, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.output, "ERROR: " + c.error + "\n" + testing::kErrorEnd))
        << run.output;
    EXPECT_TRUE(Contains(run.errors, c.note)) << run.errors;
    std::map<std::string, std::string> after = Entries(dir);
    after.erase("tallyhawk.log");
    after.erase("tallyhawk.err");
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace zs
