#include "core/passes/console_state.h"

#include <algorithm>
#include <numeric>

#include "core/stats/scan_progress.h"

namespace zs {

void ConsoleState::SettleZone(bool with_members) {
  tables.Pilots.Settle();
  tables.Squads.Settle();
  pilot_places_ = std::make_unique<IdPlaces<PilotRecord>>(tables.Pilots);
  members_ = SquadMembers();
  if (with_members) CountMembers();
}

void ConsoleState::CountMembers() {
  const IdTable<PilotRecord>& pilots = tables.Pilots;
  const IdTable<SquadRecord>& table_of_squads = tables.Squads;
  const IdPlaces<SquadRecord> squads(table_of_squads);
  const size_t count = pilots.Count();
  members_.squad_of_pilot.assign(count, SquadMembers::kNoSquad);
  members_.count.assign(table_of_squads.Count(), 0);
  // The share rises with the IDs, so that it is worked out anew only when it moves on.
  SlotShare share(pilots.Size(), 50);
  for (size_t i = 0; i < count; ++i) {
    const size_t squad = squads.Find(pilots.At(i).SquadID);
    if (squad == IdTable<SquadRecord>::kNotFound) continue;
    members_.squad_of_pilot[i] = static_cast<uint32_t>(squad);
    ++members_.count[squad];
    const uint64_t percent = share.At(pilots.IdAt(i));
    if (percent % 10 == 0 &&
        (members_.dot_percents.empty() || members_.dot_percents.back() != percent))
      members_.dot_percents.push_back(percent);
  }
}

}  // namespace zs
