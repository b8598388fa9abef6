#include "core/db/dialog_loaders.h"

#include <gtest/gtest.h>

#include <functional>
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

std::string Scores(uint32_t count) {
  std::string bytes;
  for (uint32_t n = 1; n <= count; ++n) {
    ScoreRecord score;
    score.RecordNumber = n;
    score.ScoreID = 3;
    bytes += EncodeScoreRecord(score);
  }
  return bytes;
}

class DialogLoadersTest : public ::testing::Test {
 protected:
  // Each way of reading a database file, with what it has taken so far.
  struct Loader {
    const char* name;
    size_t record_size;
    std::function<std::string(uint32_t count)> records;  // of IDs 1 to count
    std::function<bool(DatFile&)> load;
    std::function<size_t()> taken;
  };

  std::vector<Loader> Loaders() {
    return {
        {"squads", kSquadRecordSize,
         [](uint32_t count) {
           std::string bytes;
           for (uint32_t id = 1; id <= count; ++id) bytes += Squads({id});
           return bytes;
         },
         [this](DatFile& file) { return LoadSquads(file, squads, host); },
         [this] { return squads.Count(); }},
        {"pilots", kPilotRecordSize,
         [](uint32_t count) {
           std::string bytes;
           for (uint32_t id = 1; id <= count; ++id) bytes += Pilots({{id, 1}});
           return bytes;
         },
         [this](DatFile& file) { return LoadPilots(file, pilots, squads, host); },
         [this] { return pilots.Count(); }},
        {"every score", kScoreRecordSize, Scores,
         [this](DatFile& file) {
           return ReadScoreFile(file, host, [this](const ScoreRecord&) { ++scores_taken; });
         },
         [this] { return scores_taken; }},
        {"scores of an ID", kScoreRecordSize, Scores,
         [this](DatFile& file) {
           return ReadScoreFile(file, host, 3, [this](std::span<const ScoreRecord> batch) {
             scores_taken += batch.size();
           });
         },
         [this] { return scores_taken; }},
    };
  }

  void Reset() {
    squads.Clear();
    pilots.Clear();
    scores_taken = 0;
    host.calls.clear();
    host.bars.clear();
  }

  IdTable<SquadRecord> squads{SizeRule::kLargestIdPlusOne};
  IdTable<PilotRecord> pilots{SizeRule::kLargestIdPlusOne};
  size_t scores_taken = 0;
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

// A read that fails is no end of the file: its cause is shown as a failed open's would be, naming
// the file as it was given, and the records read before it stay. In the second case the failure
// comes with the second block of 4,096 records.
TEST_F(DialogLoadersTest, AFailedReadIsShownWithItsCauseAndEndsTheLoadAfterTheRecordsBeforeIt) {
  const struct {
    uint32_t records;
    uint32_t failing_record;  // the failure comes 3 bytes into this record, counted from 0
    FileCause cause;
    const char* message;
  } cases[] = {
      {3, 1, FileCause::kDeviceFailure, "Can't open file zone/x.dat, error = 10|Error|warning"},
      {5000, 4500, FileCause::kAccessDenied, "Access denied: zone/x.dat|Error|warning"},
  };
  for (const Loader& loader : Loaders()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(loader.name) + ", cause " + std::to_string(static_cast<unsigned>(c.cause)));
      Reset();
      testing::MemoryDatFile file(loader.records(c.records), "zone/x.dat",
                                  testing::ReadFault{c.failing_record * loader.record_size + 3,
                                                     c.cause});
      EXPECT_FALSE(loader.load(file));
      EXPECT_EQ(host.Messages(), std::vector<std::string>{c.message});
      EXPECT_TRUE(host.calls.back().starts_with("message ")) << host.calls.back();
      EXPECT_EQ(loader.taken(), c.failing_record);
      ASSERT_FALSE(host.bars.empty());
      EXPECT_EQ(host.bars.back(), static_cast<int>(100 * c.failing_record / c.records));
    }
  }
}

// A file that measures 0 bytes may still be one whose reads fail, as a process's memory is.
TEST_F(DialogLoadersTest, AZeroLengthFileIsEmptyUnlessItsReadFails) {
  for (const Loader& loader : Loaders()) {
    SCOPED_TRACE(loader.name);
    Reset();
    testing::MemoryDatFile empty("", "empty.dat");
    EXPECT_TRUE(loader.load(empty));
    EXPECT_TRUE(host.Messages().empty());
    for (int bar : host.bars) EXPECT_EQ(bar, 0);
    EXPECT_EQ(loader.taken(), 0u);

    Reset();
    testing::MemoryDatFile failing("", "/proc/self/mem",
                                   testing::ReadFault{0, FileCause::kDeviceFailure});
    EXPECT_FALSE(loader.load(failing));
    EXPECT_EQ(host.Messages(),
              std::vector<std::string>{"Can't open file /proc/self/mem, error = 10|Error|warning"});
    EXPECT_EQ(loader.taken(), 0u);
  }
}

// Blocks hold 4,096 records: a file of several blocks, a few records of the score ID among many,
// and a partial record at the end. The totals count every record.
TEST_F(DialogLoadersTest, ScoreReaderHandsOnTheScoreIdsRecordsInFileOrderAcrossBlocks) {
  std::string bytes;
  std::vector<uint32_t> wanted;
  ScoreTotals all;  // of every record, whatever its score ID
  for (uint32_t n = 0; n < 10000; ++n) {
    ScoreRecord score;
    score.RecordNumber = n;
    score.ScoreID = (n * 7919) % 10 == 3 ? 3 : 4 + n % 5;
    score.UserID = n * 3;
    score.Kills = static_cast<uint16_t>(n);
    score.KillPoints = 4000000000u - n;
    score.FlagPoints = n * 5;
    if (score.ScoreID == 3) wanted.push_back(n);
    all.kills += score.Kills;
    all.kill_points += score.KillPoints;
    all.flag_points += score.FlagPoints;
    bytes += EncodeScoreRecord(score);
  }
  for (const bool partial : {false, true}) {
    SCOPED_TRACE(partial ? "partial record at the end" : "whole records");
    testing::MemoryDatFile file(bytes + (partial ? std::string(5, 'x') : ""));
    std::vector<uint32_t> got;
    ScoreTotals every;
    const bool whole = ReadScoreFile(
        file, host, 3,
        [&](std::span<const ScoreRecord> batch) {
          for (const ScoreRecord& score : batch) {
            EXPECT_EQ(score.ScoreID, 3u);
            EXPECT_EQ(score.UserID, score.RecordNumber * 3);
            EXPECT_EQ(score.Kills, static_cast<uint16_t>(score.RecordNumber));
            got.push_back(score.RecordNumber);
          }
        },
        &every);
    EXPECT_EQ(whole, !partial);
    EXPECT_EQ(got, wanted);
    // Every whole record counts, in 64 bits, also before a partial one.
    EXPECT_EQ(every.kills, all.kills);
    EXPECT_EQ(every.kill_points, all.kill_points);
    EXPECT_EQ(every.flag_points, all.flag_points);
    EXPECT_EQ(host.calls.back(), partial ? "message Malformed score record|Data Error|error"
                                         : "bar 100");
    host.calls.clear();
  }
}

}  // namespace
}  // namespace zs
