/*
 * Feeds squad, pilot and score files held in memory to the loaders and checks the records taken,
 * the progress bar and the message boxes. RecordingHost keeps each caption, bar step and message
 * as text in call order, so a test can compare the whole course of a load. Squads must be loaded
 * before pilots where members are counted, because a pilot adds to the MemberCount of a squad
 * already in the table. The later tests run all loaders through the same failures, and then
 * compare a file read in two halves with the same file read in one go.
 */
#include "core/db/dialog_loaders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/support/fakes.h"
#include "tools/zonegen/zone_writer.h"

namespace zs {
namespace {

// Gives each squad the name "S" and its ID, so that a test can tell which record landed under an
// ID. The records keep the order of the list, which needn't be sorted.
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

// Takes pairs in file order and keeps repeated IDs, which the tests of replaced pilots rely on.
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

// Every record has score ID 3, the one the filtered loader asks for, so both score loaders must
// take the same number of records.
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

  // The functions work on the tables, counter and host of the fixture, so what they have taken
  // adds up from load to load until Reset is called.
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
           // Serves as the taker for both halves, so the counter grows by every batch handed on,
           // whichever half it comes from.
           const TakeScores take = [this](std::span<const ScoreRecord> batch,
                                          std::span<const uint64_t>) {
             scores_taken += batch.size();
           };
           return ReadScoreFile(file, host, 3, take, take).whole;
         },
         [this] { return scores_taken; }},
    };
  }

  // Has to run before each load that is compared; otherwise records, bar steps and messages of the
  // load before would be counted again.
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
  // The bar starts at 0 and each of the four records of equal size adds a quarter.
  EXPECT_EQ(host.bars, (std::vector<int>{0, 25, 50, 75, 100}));
  // The table is sized by its largest ID, 9 + 1 = 10, while Count gives the four IDs really
  // present, ID 0 among them.
  EXPECT_EQ(squads.Size(), 10u);
  EXPECT_EQ(squads.Count(), 4u);
  EXPECT_EQ(squads.Get(9)->Name.view(), "S9");
}

TEST_F(DialogLoadersTest, APartialRecordIsMalformedAndEarlierRecordsStay) {
  // Two whole records and 10 bytes of a third: the load fails, yet squads 1 and 2 stay in the
  // table.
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
  // Drops the calls of the squad load, so that the first one left is the caption of the pilot
  // load.
  host.calls.clear();
  EXPECT_TRUE(LoadPilots(pilot_file, pilots, squads, host));
  EXPECT_EQ(host.calls.front(), "caption Rankmere: Loading Pilots ...");
  // Squad 1 gets its members from the records {7, 1} and {0, 1}, squad 2 from {8, 2} and {7, 2}.
  // Pilot 7 is not taken back out of squad 1 when its later record replaces the first.
  EXPECT_EQ(squads.Get(1)->MemberCount, 2u);
  EXPECT_EQ(squads.Get(2)->MemberCount, 2u);
  // Five records, but pilot 7 fills one place, and pilot 9 is kept although squad 99 isn't loaded.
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
      // The fault lies inside a record, not at its edge, so the bytes read just before it must not
      // be taken for a whole record.
      testing::MemoryDatFile file(loader.records(c.records), "zone/x.dat",
                                  testing::ReadFault{c.failing_record * loader.record_size + 3,
                                                     c.cause});
      EXPECT_FALSE(loader.load(file));
      // Exactly one box: the bytes of the broken record must not bring up a malformed-record
      // message as well.
      EXPECT_EQ(host.Messages(), std::vector<std::string>{c.message});
      EXPECT_TRUE(host.calls.back().starts_with("message ")) << host.calls.back();
      EXPECT_EQ(loader.taken(), c.failing_record);
      ASSERT_FALSE(host.bars.empty());
      // The bar stays at the share of whole records read: 100 * 1 / 3 = 33 in the first case, 100
      // * 4500 / 5000 = 90 in the second.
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
    // With no bytes there is no share to work out, so the bar may be set to 0 but to nothing else.
    for (int bar : host.bars) EXPECT_EQ(bar, 0);
    EXPECT_EQ(loader.taken(), 0u);

    Reset();
    // The fault sits at offset 0 of a file of length 0, so a loader that trusts the length and
    // skips reading would miss it.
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
    // The product ends in 3 just when n ends in 7 (7 * 7919 = 55433), so 1000 of the 10000 records
    // match, spread over all blocks. The others get IDs 4 to 8 and never 3.
    score.ScoreID = (n * 7919) % 10 == 3 ? 3 : 4 + n % 5;
    score.UserID = n * 3;
    score.Kills = static_cast<uint16_t>(n);
    // Two such values already pass the 32-bit limit of 4,294,967,295, so a total kept in 32 bits
    // would come out wrong.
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
    const TakeScores take = [&](std::span<const ScoreRecord> batch,
                                std::span<const uint64_t> places) {
      // A failed ASSERT leaves just this lambda, which is enough to keep the loop from reading
      // past the end of places.
      ASSERT_EQ(places.size(), batch.size());
      for (size_t i = 0; i < batch.size(); ++i) {
        const ScoreRecord& score = batch[i];
        EXPECT_EQ(score.ScoreID, 3u);
        EXPECT_EQ(score.UserID, score.RecordNumber * 3);
        EXPECT_EQ(score.Kills, static_cast<uint16_t>(score.RecordNumber));
        EXPECT_EQ(places[i], score.RecordNumber);  // the n-th record has number n
        got.push_back(score.RecordNumber);
      }
    };
    const bool whole = ReadScoreFile(file, host, 3, take, take, &every).whole;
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

// Counts the second handles asked of it.
class CountingFile : public testing::MemoryDatFile {
 public:
  using MemoryDatFile::MemoryDatFile;
  std::unique_ptr<DatFile> OpenAgainAt(uint64_t offset) override {
    // Counted before the base class answers, so a request that yields no handle counts as well.
    ++opened_again;
    return MemoryDatFile::OpenAgainAt(offset);
  }
  int opened_again = 0;
};

// A file of many records is read in two halves at once where it gives a second handle. What is
// loaded, the members counted, the totals, the bar and the boxes must be what one reading from
// the start gives, also where a read fails in either half or the last record is short. Pilot IDs
// repeat across the halves, so that the later record must win.
TEST_F(DialogLoadersTest, FilesReadInHalvesGiveWhatOneReadingGives) {
  constexpr uint32_t kRecords = kLeastRecordsInHalves + 1001;
  struct Case {
    const char* name;
    int64_t failing_record;  // -1: none
    bool short_end;
  };
  const Case cases[] = {
      {"whole", -1, false},
      {"read fails in the first half", 1000, false},
      {"read fails where the second half starts", kRecords / 2, false},
      {"read fails in the second half", kRecords - 300, false},
      {"short last record", -1, true},
  };
  std::string pilot_bytes;
  std::string score_bytes;
  for (uint32_t i = 0; i < kRecords; ++i) {
    // The IDs jump about instead of rising: records 0, 1 and 2 give 0, 7919 and 15838. ID 0 first
    // comes back at record 50000. A quarter of the pilots name squad 0, which isn't loaded, and so
    // count for no squad.
    pilot_bytes += Pilots({{(i * 7919) % 50000, i % 4}});
    ScoreRecord score;
    score.RecordNumber = i;
    score.ScoreID = i % 3 == 0 ? 3 : 5;
    score.UserID = i;
    score.Kills = static_cast<uint16_t>(i);
    // Starts at 3,000,000,000, so the sum of two records already needs more than 32 bits.
    score.KillPoints = 3000000000u + i;
    score.FlagPoints = i;
    score_bytes += EncodeScoreRecord(score);
  }
  struct Outcome {
    bool whole = false;
    std::vector<std::string> calls;
    std::vector<std::pair<uint32_t, uint32_t>> pilots;  // ID and squad, in ID order
    std::vector<uint32_t> members;                      // of squads 1 to 3
    std::vector<std::pair<uint32_t, uint64_t>> scores;  // number and place, in order taken
    uint64_t kill_points = 0;
    FileCause read_failure = FileCause::kNone;
  };
  for (const Case& c : cases) {
    for (const bool scores : {false, true}) {
      const std::string& bytes = scores ? score_bytes : pilot_bytes;
      const size_t record_size = scores ? kScoreRecordSize : kPilotRecordSize;
      // Reads the same bytes with the same fault each time; the argument alone decides whether the
      // file gives a second handle.
      const auto read = [&](bool open_again) {
        Reset();
        Outcome out;
        std::optional<testing::ReadFault> fault;
        if (c.failing_record >= 0)
          fault = testing::ReadFault{c.failing_record * record_size + 5, FileCause::kDeviceFailure};
        CountingFile file(bytes + (c.short_end ? std::string(7, 'x') : ""), "zone/x.dat", fault,
                          nullptr, open_again);
        if (scores) {
          // The second half gets a list of its own, since its records may arrive before the first
          // half is done and may have to be dropped.
          std::vector<std::pair<uint32_t, uint64_t>> second;
          // The function returned holds a reference to the list, so both lists have to outlive the
          // call of ReadScoreFile.
          const auto taker = [](std::vector<std::pair<uint32_t, uint64_t>>& into) {
            return [&into](std::span<const ScoreRecord> batch, std::span<const uint64_t> places) {
              for (size_t i = 0; i < batch.size(); ++i)
                into.emplace_back(batch[i].RecordNumber, places[i]);
            };
          };
          ScoreTotals every;
          const HalvesRead halves =
              ReadScoreFile(file, host, 3, taker(out.scores), taker(second), &every);
          // Where record 1000 can't be read, one reading never gets to the second half, so the
          // records found there must not be added.
          if (halves.second_follows)
            out.scores.insert(out.scores.end(), second.begin(), second.end());
          out.whole = halves.whole;
          out.kill_points = every.kill_points;
          out.read_failure = halves.read_failure;
        } else {
          // Reset has emptied the squads, and pilots count as members of loaded squads alone. The
          // calls of this small load are recorded too, the same in both outcomes.
          testing::MemoryDatFile squad_file(Squads({1, 2, 3}));
          EXPECT_TRUE(LoadSquads(squad_file, squads, host));
          out.whole = LoadPilots(file, pilots, squads, host);
          for (const auto& entry : pilots) out.pilots.emplace_back(entry.id, entry.record.SquadID);
          for (uint32_t id = 1; id <= 3; ++id) out.members.push_back(squads.Get(id)->MemberCount);
        }
        out.calls = host.calls;
        // One request is expected in either mode, so the single reading is what follows when the
        // handle is refused, not a path that never asks.
        EXPECT_EQ(file.opened_again, 1);
        return out;
      };
      SCOPED_TRACE(std::string(c.name) + (scores ? ", scores" : ", pilots"));
      const Outcome one = read(false);
      const Outcome halves = read(true);
      // Pins down the single reading first; comparing the two outcomes alone would pass if both
      // were wrong in the same way.
      EXPECT_EQ(one.whole, c.failing_record < 0 && !c.short_end);
      EXPECT_TRUE(one.calls.back().starts_with(one.whole ? "bar 100" : "message "))
          << one.calls.back();
      EXPECT_EQ(halves.whole, one.whole);
      // Compares every caption, bar step and message in order, so reading in halves may not show
      // in the progress either.
      EXPECT_EQ(halves.calls, one.calls);
      EXPECT_EQ(halves.pilots, one.pilots);
      EXPECT_EQ(halves.members, one.members);
      EXPECT_EQ(halves.scores, one.scores);
      EXPECT_EQ(halves.kill_points, one.kill_points);
      EXPECT_EQ(halves.read_failure, one.read_failure);
    }
  }
}

}  // namespace
}  // namespace zs
