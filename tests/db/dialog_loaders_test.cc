#include "core/db/dialog_loaders.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zs
