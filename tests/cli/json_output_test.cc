// tallyhawk's JSON files (JSON=1) as a run leaves them: where each lands, what its head names, the
// notes on bad values, and every other output left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/run.h"
#include "core/base/platform.h"
#include "core/db/records.h"
#include "tests/support/program.h"
#include "tests/support/system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Pilots of two squads with scores in score IDs 3 and 7; Béla's name is windows-1252.
void WriteZone(const TempDir& dir, const std::string& settings) {
  std::string users;
  std::string squads;
  std::string scores;
  // The number is the squad ID. Dee's 0 matches neither squad record, which gives the zone a pilot
  // without a squad.
  const std::vector<std::pair<const char*, uint32_t>> pilots = {
      {"Ann", 1}, {"B\xE9la", 1}, {"Cy", 2}, {"Dee", 0}};
  for (uint32_t i = 0; i < pilots.size(); ++i) {
    PilotRecord pilot;
    pilot.UserID = i + 1;
    pilot.SquadID = pilots[i].second;
    pilot.Name = NameText(std::string_view(pilots[i].first));
    users += EncodePilotRecord(pilot);
  }
  for (uint32_t id : {1u, 2u}) {
    SquadRecord squad;
    squad.SquadID = id;
    squad.Name = NameText(std::string_view(id == 1 ? "Red" : "Blue"));
    squads += EncodeSquadRecord(squad);
  }
  uint32_t number = 0;
  for (uint32_t score_id : {3u, 7u}) {
    for (uint32_t user = 1; user <= 4; ++user) {
      // The figures differ for each pilot and score ID. User 2 in score ID 3 gets 10 * 2 + 3 = 23
      // kills, no deaths and 37 * 23 = 851 points; the zero deaths put a pilot into the data whose
      // kills cannot be divided by deaths.
      const auto kills = static_cast<uint16_t>(10 * user + score_id);
      const auto deaths = static_cast<uint16_t>(user == 2 ? 0 : user + score_id);
      scores += EncodeScoreRecord(
          ScoreRecord{++number, score_id, user, kills, deaths, 37u * kills, 5u * user});
    }
  }
  WriteFile(dir / "user.dat", users);
  WriteFile(dir / "squad.dat", squads);
  WriteFile(dir / "score.dat", scores);
  WriteFile(dir / "tallyhawk.ini",
            "[General]\nMinKills=1\n[Squad]\nMinMembers=1\n[Output]\n" + settings);
}

testing::ProgramResult Tallyhawk(const TempDir& dir) {
  testing::ProgramRun run;
  run.program = testing::TallyhawkPath();
  run.directory = dir.path();
  // The JSON files carry the time of the run, so a fixed clock is needed both to compare runs and
  // to expect an exact "run_time".
  run.frozen_time = "@2001-07-01 14:05:09";
  return testing::RunProgram(run);
}

// Every file below the folder by its path from there.
std::set<std::string> Files(const TempDir& dir) {
  std::set<std::string> files;
  namespace fs = std::filesystem;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.is_regular_file())
      files.insert(fs::relative(entry.path(), dir.path()).generic_string());
  }
  return files;
}

// The tables write paths with '/', while the program's trail shows the system's own separator.
std::string Sep(const std::string& path) {
  std::string native = path;
  for (char& c : native) {
    if (c == '/') c = kPathSeparator;
  }
  return native;
}

// Three runs on the same zone are compared: without the key, with JSON=0 and with JSON=1. The
// first is the reference for files, contents and trail.
TEST(JsonOutputTest, AddsItsFilesAndLineAndLeavesEveryOtherOutputAsItWas) {
  const std::string settings = "Text=1\nHTML=1\n";
  TempDir before;
  WriteZone(before, settings);
  const testing::ProgramResult plain = Tallyhawk(before);
  ASSERT_EQ(plain.status, 0) << plain.errors;
  // Off, the key changes nothing at all, the log included.
  TempDir off;
  WriteZone(off, settings + "JSON=0\n");
  ASSERT_EQ(Tallyhawk(off).status, 0);
  EXPECT_EQ(Files(off), Files(before));
  for (const std::string& name : Files(before)) {
    // The settings file is an input and differs by the added key, so its contents are not
    // compared.
    if (name != "tallyhawk.ini") {
      EXPECT_EQ(ReadFile(off / name), ReadFile(before / name)) << name;
    }
  }

  TempDir dir;
  WriteZone(dir, settings + "JSON=1\n");
  const testing::ProgramResult run = Tallyhawk(dir);
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  std::set<std::string> expected = Files(before);
  expected.insert({"Stats3.json", "Stats7.json"});
  EXPECT_EQ(Files(dir), expected);
  for (const std::string& name : Files(before)) {
    // The log is left out as well here, since it repeats the trail and so gains the two lines
    // about the JSON files.
    if (name != "tallyhawk.ini" && name != "tallyhawk.log") {
      EXPECT_EQ(ReadFile(dir / name), ReadFile(before / name)) << name;
    }
  }
  // The trail gains a line after each score ID's lists, and nothing else.
  std::string trail = plain.output;
  // Each text marks what follows a score ID's lists: the heading of score ID 7 comes after those
  // of score ID 3, and the usage stats after those of score ID 7. Inserting before both marks
  // builds the expected trail out of the plain one.
  for (const char* next : {"--------------------------\nSCORE ID 7", "Compiling usage stats"}) {
    const size_t at = trail.find(next);
    ASSERT_NE(at, std::string::npos);
    const std::string file = next[0] == '-' ? "Stats3.json" : "Stats7.json";
    trail.insert(at, "Writing '" + file + "' ... Done\n\n");
  }
  EXPECT_EQ(testing::WithoutBuildDate(run.output), testing::WithoutBuildDate(trail));
}

TEST(JsonOutputTest, OneFileAScoreIdBesideItsReports) {
  struct Case {
    std::string settings;
    std::string map;  // zoneinfo.txt
    // Position 0 belongs to score ID 3 and position 1 to score ID 7, here and in `zones`; the loop
    // below picks the expected ID by that index.
    std::vector<std::string> files;  // of score IDs 3 and 7
    std::vector<std::string> zones;  // their "zone" lines
  };
  const std::string arena = "\"zone\": \"Arena\",";
  const std::string none = "\"zone\": null,";
  // With UseSubDir the file is called stats.json and its folder tells the score IDs apart: the
  // zone map's name, or the bare number when the map has no entry. Without it the number is part
  // of the file name. A score ID without an entry has a null zone either way.
  const Case cases[] = {
      {"", "", {"Stats3.json", "Stats7.json"}, {none, none}},
      {"", "3:Arena\n", {"Stats3.json", "Stats7.json"}, {arena, none}},
      {"Directory=out\n", "", {"out/Stats3.json", "out/Stats7.json"}, {none, none}},
      {"UseSubDir=1\n", "3:Arena\n", {"Arena/stats.json", "7/stats.json"}, {arena, none}},
      {"UseSubDir=1\nDirectory=out\n", "3=Arena\n", {"out/Arena/stats.json",
       "out/7/stats.json"}, {arena, none}},
      // Read as the names are when it is not UTF-8.
      {"", "3:Ar\xE9na\n", {"Stats3.json", "Stats7.json"}, {"\"zone\": \"Ar\xC3\xA9na\",", none}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings + c.map);
    TempDir dir;
    WriteZone(dir, "HTMLGroup=0\nJSON=1\n" + c.settings);
    if (!c.map.empty()) WriteFile(dir / "zoneinfo.txt", c.map);
    // Only the Directory folder must exist beforehand; the subfolders of UseSubDir are made by the
    // run.
    if (c.settings.find("Directory") != std::string::npos) testing::MakeFolder(dir / "out");
    const testing::ProgramResult run = Tallyhawk(dir);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::set<std::string> written;
    for (const std::string& name : Files(dir)) {
      // Looking for .tmp files too makes the comparison fail if a run leaves a temporary file next
      // to the finished ones.
      if (name.ends_with(".json") || name.ends_with(".tmp")) written.insert(name);
    }
    EXPECT_EQ(written, std::set<std::string>(c.files.begin(), c.files.end()));
    for (size_t i = 0; i < c.files.size(); ++i) {
      const std::string json = ReadFile(dir / Sep(c.files[i]));
      EXPECT_NE(json.find("\"score_id\": " + std::string(i == 0 ? "3" : "7") + ",\r\n"),
                std::string::npos);
      // The line ends on both sides pin the whole line with its indent, so "zone" must stand at
      // the top level of the file.
      EXPECT_NE(json.find("\r\n  " + c.zones[i] + "\r\n"), std::string::npos) << json;
      EXPECT_NE(json.find("\"run_time\": \"2001-07-01T14:05:09+00:00\","), std::string::npos);
      EXPECT_NE(json.find("\"version\": \"" + std::to_string(kVersionMajor) + "." +
                          std::to_string(kVersionMinor) + "\","),
                std::string::npos);
      EXPECT_NE(run.output.find("Writing '" + Sep(c.files[i]) + "' ... Done\n"),
                std::string::npos)
          << run.output;
    }
  }
}

TEST(JsonOutputTest, BadValuesAreNamedOnStandardErrorAndReadAsTheySay) {
  struct Case {
    std::string keys;  // from line 7 of the settings file
    std::string errors;
    bool written;
    std::string bela;  // Béla's name in the file
  };
  const std::string bela_1252 = "\"name\": \"B\xC3\xA9la\"";
  // The value's first character decides: 0ff starts with the digit 0 and reads as off, yes reads
  // as on. The last rows read Béla's byte E9 in other sets: iso-8859-5 has a Cyrillic letter there
  // (D1 89 in UTF-8), while in UTF-8 a lone E9 is invalid and becomes the replacement character,
  // EF BF BD.
  const Case cases[] = {
      {"JSON=yes\n", "tallyhawk: tallyhawk.ini:7: JSON=yes is not 0 or 1; read as on\n", true,
       bela_1252},
      {"JSON=0ff\n", "tallyhawk: tallyhawk.ini:7: JSON=0ff is not 0 or 1; read as off\n", false,
       ""},
      {"JSON=1\nNameCharset=klingon\n",
       "tallyhawk: tallyhawk.ini:8: NameCharset=klingon is not a character set names can be "
       "read in; read as windows-1252 (known: " +
           NameCharset::KnownLabels() + ")\n",
       true, bela_1252},
      // A set it knows reads the byte as that set has it.
      {"JSON=1\nNameCharset=iso-8859-5\n", "", true, "\"name\": \"B\xD1\x89la\""},
      {"JSON=1\nNameCharset=utf-8\n", "", true, "\"name\": \"B\xEF\xBF\xBDla\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TempDir dir;
    WriteZone(dir, "HTMLGroup=0\n" + c.keys);
    const testing::ProgramResult run = Tallyhawk(dir);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(FileExists(dir / "Stats3.json"), c.written);
    if (c.written) {
      EXPECT_NE(ReadFile(dir / "Stats3.json").find(c.bela), std::string::npos);
    }
  }
}

TEST(JsonOutputTest, AFileThatCannotBeCreatedEndsTheRunNamingIt) {
  TempDir dir;
  // HTMLGroup=0 matters: with the grouped page on, that page would be the first file to fail and
  // the JSON file would not be reached.
  WriteZone(dir, "HTMLGroup=0\nJSON=1\nDirectory=missing\n");
  const testing::ProgramResult run = Tallyhawk(dir);
  EXPECT_EQ(run.status, 1);
  // On POSIX systems the program names its folder with links resolved, so the expected path is
  // resolved the same way.
  const std::string run_folder =
      testing::OnPosixSystem() ? std::filesystem::canonical(dir.path()).string() : dir.path();
  const std::string missing = "missing" + std::string(1, kPathSeparator);
  // Two notes are expected: the first names the setting behind the trouble, the second the file at
  // which the run stopped.
  EXPECT_EQ(run.errors, "tallyhawk: tallyhawk.ini: the output folder '" + missing +
                            "' (Directory) does not exist in " + run_folder +
                            "; no report can be written to it\n"
                            "tallyhawk: " + missing +
                            "Stats3.json: cannot create the JSON file: No such file or "
                            "directory\n");
  // The .err file has its own wording for the failure, separate from the notes on standard error.
  EXPECT_NE(ReadFile(dir / "tallyhawk.err").find("Unable to open file for JSON output"),
            std::string::npos);
}

}  // namespace
}  // namespace zs
