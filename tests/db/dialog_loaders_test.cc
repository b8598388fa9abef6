#include "core/db/dialog_loaders.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "tests/support/fakes.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

std::string Squads(std::initializer_list<uint32_t> ids) {
  std::string bytes;
  for (uint32_t id : ids) {
    SquadRecord s;
    s.SquadID = id;
    std::string name = "S";
    name += std::to_string(id);
    s.Name = NameText(std::string_view(name));
    bytes += EncodeSquadRecord(s);
  }
  return bytes;
}

std::string Pilots(std::initializer_list<std::pair<uint32_t, uint32_t>> id_and_squad) {
  std::string bytes;
  for (auto [id, squad] : id_and_squad) {
    PilotRecord p;
    p.UserID = id;
    p.SquadID = squad;
    bytes += EncodePilotRecord(p);
  }
  return bytes;
}

class DialogLoadersTest : public ::testing::Test {
 protected:
  IdTable<SquadRecord> squads{SizeRule::kLargestIdPlusOne};
  IdTable<PilotRecord> pilots{SizeRule::kLargestIdPlusOne};
  testing::RecordingHost host;
};

TEST_F(DialogLoadersTest, EmptyFileLoadsNothingAndLeavesTheBarAtZero) {
  testing::MemoryDatFile file("");
  EXPECT_TRUE(LoadSquads(file, squads, host));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"caption Rankmere: Loading Squads ...", "bar 0"}));
  EXPECT_EQ(squads.Size(), 0u);
}

TEST_F(DialogLoadersTest, BarFollowsTheShareOfBytesConsumed) {
  testing::MemoryDatFile file(Squads({5, 1, 9, 0}));
  EXPECT_TRUE(LoadSquads(file, squads, host));
  EXPECT_EQ(host.bars, (std::vector<int>{0, 25, 50, 75, 100}));
  EXPECT_EQ(squads.Size(), 10u);
  EXPECT_EQ(squads.Count(), 4u);
  EXPECT_EQ(squads.Get(9)->Name.view(), "S9");
}

TEST_F(DialogLoadersTest, APartialRecordIsMalformedAndEarlierRecordsStay) {
  testing::MemoryDatFile squad_file(Squads({1, 2}) + std::string(10, 'x'));
  EXPECT_FALSE(LoadSquads(squad_file, squads, host));
  EXPECT_EQ(host.calls.back(), "message Malformed squad record|Data Error|error");
  EXPECT_EQ(squads.Count(), 2u);

  testing::MemoryDatFile pilot_file(Pilots({{3, 1}}) + std::string(100, 'x'));
  EXPECT_FALSE(LoadPilots(pilot_file, pilots, squads, host));
  EXPECT_EQ(host.calls.back(), "message Malformed pilot record|Data Error|error");
  EXPECT_EQ(pilots.Count(), 1u);
}

TEST_F(DialogLoadersTest, PilotsCountMembersOfLoadedSquadsPerRecordRead) {
  testing::MemoryDatFile squad_file(Squads({1, 2}));
  ASSERT_TRUE(LoadSquads(squad_file, squads, host));
  // Pilot 7 appears twice: each record read adds a member. Squad 99 is not loaded.
  testing::MemoryDatFile pilot_file(Pilots({{7, 1}, {8, 2}, {7, 2}, {9, 99}, {0, 1}}));
  host.calls.clear();
  EXPECT_TRUE(LoadPilots(pilot_file, pilots, squads, host));
  EXPECT_EQ(host.calls.front(), "caption Rankmere: Loading Pilots ...");
  EXPECT_EQ(squads.Get(1)->MemberCount, 2u);
  EXPECT_EQ(squads.Get(2)->MemberCount, 2u);
  EXPECT_EQ(pilots.Count(), 4u);
  EXPECT_EQ(pilots.Get(7)->SquadID, 2u);
  EXPECT_EQ(pilots.Size(), 10u);
}

// Blocks hold 4,096 records: a file of several blocks, a few records of the score ID among many,
// and a partial record at the end.
TEST_F(DialogLoadersTest, ScoreReaderHandsOnTheScoreIdsRecordsInFileOrderAcrossBlocks) {
  std::string bytes;
  std::vector<uint32_t> wanted;
  for (uint32_t n = 0; n < 10000; ++n) {
    ScoreRecord score;
    score.RecordNumber = n;
    score.ScoreID = (n * 7919) % 10 == 3 ? 3 : 4 + n % 5;
    score.UserID = n * 3;
    score.Kills = static_cast<uint16_t>(n);
    if (score.ScoreID == 3) wanted.push_back(n);
    bytes += EncodeScoreRecord(score);
  }
  for (const bool partial : {false, true}) {
    SCOPED_TRACE(partial ? "partial record at the end" : "whole records");
    testing::MemoryDatFile file(bytes + (partial ? std::string(5, 'x') : ""));
    std::vector<uint32_t> got;
    const bool whole = ReadScoreFile(file, host, 3, [&](std::span<const ScoreRecord> batch) {
      for (const ScoreRecord& score : batch) {
        EXPECT_EQ(score.ScoreID, 3u);
        EXPECT_EQ(score.UserID, score.RecordNumber * 3);
        EXPECT_EQ(score.Kills, static_cast<uint16_t>(score.RecordNumber));
        got.push_back(score.RecordNumber);
      }
    });
    EXPECT_EQ(whole, !partial);
    EXPECT_EQ(got, wanted);
    EXPECT_EQ(host.calls.back(), partial ? "message Malformed score record|Data Error|error"
                                         : "bar 100");
    host.calls.clear();
  }
}

}  // namespace
}  // namespace zs
