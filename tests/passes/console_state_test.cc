#include "core/passes/console_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/fakes.h"

namespace zs {
namespace {

// 100,000 pilots, every seventh in no squad and some in squad 150, which is not loaded. Places
// 40,000 to 59,999 have IDs 400,000 to 419,999, where 50 × ID / Size() is 20 for most of them:
// a zone counted in two halves splits inside that run of one percentage.
void PutZone(ConsoleState& state) {
  for (uint32_t id = 1; id <= 300; ++id) {
    if (id == 150) continue;
    SquadRecord squad;
    squad.SquadID = id;
    state.tables.Squads.Put(id, squad);
  }
  for (uint32_t place = 0; place < 100000; ++place) {
    PilotRecord pilot;
    pilot.UserID = place < 40000   ? 10 * place
                   : place < 60000 ? 400000 + (place - 40000)
                                   : 420000 + 14 * (place - 60000);
    pilot.SquadID = place % 7 == 0 ? 0 : 1 + place % 300;
    state.tables.Pilots.Put(pilot.UserID, pilot);
  }
}

// The members counted on one thread and on two agree with a count made here, pilot by pilot.
TEST(ConsoleStateTest, CountsTheSameMembersAndDotsOnOneThreadOrTwo) {
  for (const bool two_threads : {false, true}) {
    SCOPED_TRACE(two_threads ? "two threads" : "one thread");
    testing::RecordingReporter reporter;
    testing::FixedClock clock{0};
    ConsoleState state{reporter, clock};
    PutZone(state);
    state.SettleZone(true, two_threads);
    const IdTable<PilotRecord>& pilots = state.tables.Pilots;
    std::vector<uint32_t> squad_of_pilot(pilots.Count(), ConsoleState::SquadMembers::kNoSquad);
    std::vector<uint32_t> count(state.tables.Squads.Count(), 0);
    std::vector<uint64_t> dot_percents;
    for (size_t i = 0; i < pilots.Count(); ++i) {
      const uint32_t squad = pilots.At(i).SquadID;
      if (squad == 0 || squad == 150) continue;
      squad_of_pilot[i] = squad < 150 ? squad - 1 : squad - 2;
      ++count[squad_of_pilot[i]];
      const uint64_t percent = 50 * uint64_t{pilots.IdAt(i)} / pilots.Size();
      if (percent % 10 == 0 && (dot_percents.empty() || dot_percents.back() != percent))
        dot_percents.push_back(percent);
    }
    const ConsoleState::SquadMembers& members = state.Members();
    EXPECT_TRUE(std::vector<uint32_t>(members.squad_of_pilot.begin(),
                                      members.squad_of_pilot.end()) == squad_of_pilot);
    EXPECT_EQ(members.count, count);
    EXPECT_EQ(members.dot_percents, dot_percents);
    EXPECT_EQ(dot_percents, (std::vector<uint64_t>{0, 10, 20, 30, 40}));
  }
}

}  // namespace
}  // namespace zs
