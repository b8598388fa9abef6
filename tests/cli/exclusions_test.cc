// The exclusion list: pilots left out of every pilot list, their squads' totals kept.
#include "cli/exclusions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/platform.h"
#include "core/db/records.h"
#include "tests/support/program.h"
#include "tests/support/tallyhawk_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(ParseExclusionsTest, TakesEveryNamedLineByteForByte) {
  const std::vector<ExcludedName> names =
      ParseExclusions("# staff\r\nBot 1\r\n\r\n  Mod \n#not a name\n\x01\xFF<b>\nlast");
  ASSERT_EQ(names.size(), 4u);
  const ExcludedName expected[] = {{"Bot 1", 2}, {"  Mod ", 4}, {"\x01\xFF<b>", 6}, {"last", 7}};
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i].name, expected[i].name);
    EXPECT_EQ(names[i].line, expected[i].line);
  }
  EXPECT_TRUE(ParseExclusions("").empty());
  EXPECT_TRUE(ParseExclusions("\n\r\n# only comments\n").empty());
}

// Ann and Bot of squad Red, Cid of Blue; Bot has the most of everything.
void WriteZone(const TempDir& dir, const std::string& settings) {
  std::string users;
  const struct {
    uint32_t id;
    uint32_t squad;
    const char* name;
  } pilots[] = {{1, 1, "Ann"}, {2, 1, "Bot"}, {3, 2, "Cid"}};
  for (const auto& p : pilots) {
    PilotRecord pilot;
    pilot.UserID = p.id;
    pilot.SquadID = p.squad;
    pilot.Name = NameText(std::string_view(p.name));
    users += EncodePilotRecord(pilot);
  }
  std::string squads;
  for (const auto& [id, name] : {std::pair{1u, "Red"}, std::pair{2u, "Blue"}}) {
    SquadRecord squad;
    squad.SquadID = id;
    squad.Name = NameText(std::string_view(name));
    squads += EncodeSquadRecord(squad);
  }
  WriteFile(dir / "user.dat", users);
  WriteFile(dir / "squad.dat", squads);
  // The first three fields are the record number, the score ID and the pilot's UserID. All three
  // records share score ID 3, which is where the 3 in the expected report names comes from, and
  // the second record is Bot's.
  WriteFile(dir / "score.dat", EncodeScoreRecord(ScoreRecord{0, 3, 1, 60, 20, 600, 50}) +
                                   EncodeScoreRecord(ScoreRecord{1, 3, 2, 90, 30, 900, 80}) +
                                   EncodeScoreRecord(ScoreRecord{2, 3, 3, 70, 10, 700, 60}));
  // The caller's settings are appended last, while [Output] is the open section, so a bare
  // "Directory=out\n" or "Exclude=staff.txt\n" lands there without a heading of its own.
  WriteFile(dir / "tallyhawk.ini",
            "[General]\nMinKills=1\n[Squad]\nMinMembers=0\n[Output]\nText=1\nJSON=1\n" +
                settings);
}

// The trail with the progress dots before each " Done" taken out: writing fewer rows gives
// fewer of them.
std::string WithoutProgressDots(const std::string& trail) {
  // For "Writing .. Done\n" the text before the dots is copied, the dots are dropped and one space
  // is put back, giving "Writing  Done\n"; five dots there give the same. Dots that no " Done"
  // follows are kept.
  std::string out;
  size_t at = 0;
  // The next search starts at the D of Done, so that word is copied with the following piece; the
  // space skipped by done + 1 is the one added by hand.
  for (size_t done; (done = trail.find(" Done", at)) != std::string::npos; at = done + 1) {
    size_t dots = done;
    while (dots > at && trail[dots - 1] == '.') --dots;
    out.append(trail, at, dots - at);
    out += ' ';
  }
  return out + trail.substr(at);
}

// The program runs inside the zone's folder, where relative names such as staff.txt are found, and
// at a fixed time. Otherwise two runs could differ in their dates, and the byte comparisons of
// their reports would fail.
testing::ProgramResult Tallyhawk(const TempDir& dir) {
  testing::ProgramRun run;
  run.program = testing::TallyhawkPath();
  run.directory = dir.path();
  run.frozen_time = "@2001-07-01 14:05:09";
  return testing::RunProgram(run);
}

TEST(ExclusionListTest, LeavesThePilotsOutOfPilotListsOnly) {
  struct Case {
    std::string settings;
    std::string reports;  // folder of the reports, from the zone's
    std::string suffix;   // of each report's name
  };
  const std::string sep(1, kPathSeparator);
  // The score ID is part of the file name in the first two layouts (Wins3.txt) and a subfolder in
  // the third (out/3/Wins.txt).
  const Case cases[] = {
      {"", "", "3.txt"},
      {"Directory=out\n", "out" + sep, "3.txt"},
      {"Directory=out\nUseSubDir=1\n", "out" + sep + "3" + sep, ".txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    TempDir all;
    WriteZone(all, c.settings);
    TempDir some;
    WriteZone(some, c.settings + "Exclude=staff.txt\n");
    if (!c.reports.empty()) {
      std::filesystem::create_directory(all / "out");
      std::filesystem::create_directory(some / "out");
    }
    WriteFile(some / "staff.txt", "# bots\nBot\nGhost\n");
    const testing::ProgramResult with_all = Tallyhawk(all);
    const testing::ProgramResult with_some = Tallyhawk(some);
    ASSERT_EQ(with_all.status, 0) << with_all.errors;
    ASSERT_EQ(with_some.status, 0) << with_some.errors;
    // The trail is the same but for the dots of writing fewer rows; the one name nobody holds
    // is named.
    EXPECT_EQ(WithoutProgressDots(with_some.output), WithoutProgressDots(with_all.output));
    EXPECT_EQ(with_some.errors, "tallyhawk: staff.txt:3: no pilot is named 'Ghost'; the name "
                                "leaves nobody out\n");
    for (const char* stem : {"TotPts", "Wins", "Losses", "Ratio", "Rating"}) {
      const std::string name = c.reports + stem + c.suffix;
      const std::string listed = ReadFile(all / name);
      const std::string left_out = ReadFile(some / name);
      EXPECT_NE(listed.find("Bot"), std::string::npos) << name;
      EXPECT_EQ(left_out.find("Bot"), std::string::npos) << name;
      EXPECT_NE(left_out.find("Ann"), std::string::npos) << name;
      EXPECT_NE(left_out.find("Cid"), std::string::npos) << name;
    }
    // The grouped page and the JSON file leave them out as well.
    const std::string id = c.suffix.substr(0, c.suffix.size() - 4);
    // The score ID part of the names comes from the suffix: "3.txt" less its last four characters
    // gives "3", and ".txt" gives an empty string. In that case the JSON file is stats.json, with
    // a small s, instead of Stats3.json.
    const std::string page = c.reports + "PilotStats" + id + ".html";
    const std::string json = c.reports + (id.empty() ? "stats" : "Stats" + id) + ".json";
    for (const std::string& name : {page, json}) {
      EXPECT_NE(ReadFile(all / name).find("Bot"), std::string::npos) << name;
      EXPECT_EQ(ReadFile(some / name).find("Bot"), std::string::npos) << name;
    }
    // Squads keep their members' totals, and the zone's usage figures count every pilot.
    std::vector<std::string> same = {c.reports + "SquadStats" + id + ".html",
                                     (c.reports.empty() ? "" : "out" + sep) + "Usage.txt"};
    for (const char* stem : {"SqTotPts", "SqWins", "SqMembers", "SqRating"})
      same.push_back(c.reports + stem + c.suffix);
    for (const std::string& name : same) {
      EXPECT_EQ(ReadFile(some / name), ReadFile(all / name)) << name;
    }
    const std::string all_json = ReadFile(all / json);
    const std::string some_json = ReadFile(some / json);
    const size_t squads = all_json.find("\"squad_lists\"");
    ASSERT_NE(squads, std::string::npos);
    // From the squad_lists key to the end of the file the two must match byte for byte; Bot was
    // dropped from the part before it.
    EXPECT_EQ(some_json.substr(some_json.find("\"squad_lists\"")), all_json.substr(squads));
  }
}

TEST(ExclusionListTest, AListThatCannotBeReadEndsTheRun) {
  for (const char* list : {"missing.txt", "."}) {
    SCOPED_TRACE(list);
    TempDir dir;
    WriteZone(dir, std::string("Exclude=") + list + "\n");
    const testing::ProgramResult run = Tallyhawk(dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Unable to read the exclusion list, exiting"), std::string::npos);
    // A search with rfind from position 0 can match only at the start, so the result 0 means the
    // note opens with this text. What follows the last colon is left unchecked.
    EXPECT_EQ(run.errors.rfind(std::string("tallyhawk: ") + list +
                                   ": cannot read the exclusion list: ",
                               0),
              0u)
        << run.errors;
    // Wins3.txt is a report that the same settings with a readable list produce, so its absence
    // shows that the run ended before writing it.
    EXPECT_FALSE(FileExists(dir / "Wins3.txt"));
  }
}

}  // namespace
}  // namespace zs
