/*
 * Writes small user, squad and score files, runs LoadDatabases over them and compares the echoed
 * text and the filled tables. The files are read in the order users, squads, scores, and each
 * one's lines are echoed before the next is opened, so a missing file leaves the text of those
 * before it. The fixture keeps the settings, tables and reporter for a whole test; a test that
 * loads more than once has to empty what it compares. A missing file shows up as a
 * FatalErrorCalled thrown by the reporter.
 */
#include "core/db/database_loader.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

class DatabaseLoaderTest : public ::testing::Test {
 protected:
  DatabaseLoaderTest() {
    settings.General.DatUser = dir / "user.dat";
    settings.General.DatSquad = dir / "squad.dat";
    settings.General.DatScore = dir / "score.dat";
  }

  // Replaces all three files with records whose IDs run from 0 to count - 1. The same tail goes
  // after the last record of each file, to stand for a record cut short.
  void WriteZone(uint32_t users, uint32_t squads, uint32_t scores, const std::string& tail = "") {
    std::string u, q, s;
    for (uint32_t i = 0; i < users; ++i) {
      PilotRecord p;
      p.UserID = i;
      u += EncodePilotRecord(p);
    }
    for (uint32_t i = 0; i < squads; ++i) {
      SquadRecord r;
      r.SquadID = i;
      q += EncodeSquadRecord(r);
    }
    for (uint32_t i = 0; i < scores; ++i) s += EncodeScoreRecord(ScoreRecord{i, 1, i});
    testing::WriteFile(settings.General.DatUser, u + tail);
    testing::WriteFile(settings.General.DatSquad, q + tail);
    testing::WriteFile(settings.General.DatScore, s + tail);
  }

  testing::TempDir dir;
  ExtractSettings settings;
  ScoreTables tables;
  testing::RecordingReporter reporter;
};

TEST_F(DatabaseLoaderTest, EchoesADotPerIntervalAndTheCounts) {
  struct Case {
    uint32_t users, squads, scores;
    std::string echoed;
  };
  // One dot comes at the start and one more after each full 1000 users, 100 squads or 100 scores.
  // So 999 users give 1 dot, 4321 give 1 + 4 = 5, and 250 scores give 1 + 2 = 3.
  const Case cases[] = {
      {0, 0, 0,
       "Loading users . Done\nRead 0 users\nLoading squads . Done\nRead 0 squads\n"
       "Loading scores . Done\nRead 0 scores\n"},
      {999, 99, 99,
       "Loading users . Done\nRead 999 users\nLoading squads . Done\nRead 99 squads\n"
       "Loading scores . Done\nRead 99 scores\n"},
      {1000, 100, 250,
       "Loading users .. Done\nRead 1000 users\nLoading squads .. Done\nRead 100 squads\n"
       "Loading scores ... Done\nRead 250 scores\n"},
      {4321, 3, 5, "Loading users ..... Done\nRead 4321 users\nLoading squads . Done\n"
                   "Read 3 squads\nLoading scores . Done\nRead 5 scores\n"},
  };
  for (const Case& c : cases) {
    WriteZone(c.users, c.squads, c.scores);
    // Text and tables outlive a case, so both are emptied for the counts to be those of this case
    // alone.
    reporter.echoed.clear();
    tables.Clear();
    LoadDatabases(settings, tables, reporter);
    EXPECT_EQ(reporter.echoed, c.echoed);
    EXPECT_EQ(tables.Pilots.Count(), c.users);
    EXPECT_EQ(tables.Scores.All().size(), c.scores);
  }
}

TEST_F(DatabaseLoaderTest, DropsAPartialRecordAndCountsReplacedOnes) {
  WriteZone(2, 2, 2, std::string(10, '\x07'));
  // A third pilot record with UserID 1 replaces the second.
  PilotRecord again;
  again.UserID = 1;
  again.Name = NameText(std::string_view("Later"));
  // Keeps the records of users 0 and 1, then adds a second record for user 1 and 100 bytes that
  // don't fill a record. Three whole records are read, but two pilots remain.
  testing::WriteFile(settings.General.DatUser,
                     testing::ReadFile(settings.General.DatUser).substr(0, 2 * kPilotRecordSize) +
                         EncodePilotRecord(again) + std::string(100, 'x'));
  LoadDatabases(settings, tables, reporter);
  EXPECT_NE(reporter.echoed.find("Read 3 users\n"), std::string::npos) << reporter.echoed;
  EXPECT_NE(reporter.echoed.find("Read 2 squads\n"), std::string::npos);
  EXPECT_NE(reporter.echoed.find("Read 2 scores\n"), std::string::npos);
  EXPECT_EQ(tables.Pilots.Count(), 2u);
  EXPECT_EQ(tables.Pilots.Get(1)->Name.view(), "Later");
  // Size is not the number of records held: here it is 100 while the largest ID is 1.
  EXPECT_EQ(tables.Pilots.Size(), 100u);
}

// Records held in memory stay in the order of the file, over many blocks of the reading.
TEST_F(DatabaseLoaderTest, HoldsScoreRecordsInTheOrderOfTheFile) {
  WriteZone(1, 1, 40000);
  LoadDatabases(settings, tables, reporter);
  const std::span<const ScoreRecord> held = tables.Scores.All();
  ASSERT_EQ(held.size(), 40000u);
  for (uint32_t i = 0; i < held.size(); ++i) {
    if (held[i].RecordNumber != i) {
      ADD_FAILURE() << "record " << held[i].RecordNumber << " held at " << i;
      // Stops at the first misplaced record, since one shift could otherwise report thousands.
      break;
    }
  }
}

TEST_F(DatabaseLoaderTest, AMissingFileEndsTheRunWithItsOwnMessage) {
  struct Case {
    std::string missing;
    std::string error;
    std::string echoed_before;
  };
  const Case cases[] = {
      {"user.dat", "Failed to open user database, exiting", ""},
      {"squad.dat", "Failed to open squad database, exiting",
       "Loading users . Done\nRead 1 users\n"},
      {"score.dat", "Failed to open score database, exiting",
       "Loading users . Done\nRead 1 users\nLoading squads . Done\nRead 1 squads\n"},
  };
  for (const Case& c : cases) {
    // Writes all three files again, which also brings back the one removed by the case before.
    WriteZone(1, 1, 1);
    std::remove((dir / c.missing).c_str());
    reporter.echoed.clear();
    try {
      LoadDatabases(settings, tables, reporter);
      ADD_FAILURE() << "no fatal error for " << c.missing;
    } catch (const testing::FatalErrorCalled& fatal) {
      EXPECT_EQ(fatal.text, c.error);
    }
    // Checked after the catch, so it covers what was echoed before the fatal error: nothing for a
    // missing user file, two finished loads for a missing score file.
    EXPECT_EQ(reporter.echoed, c.echoed_before);
  }
}

}  // namespace
}  // namespace zs
