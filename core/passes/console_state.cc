#include "core/passes/console_state.h"

#include <algorithm>
#include <numeric>

#include "core/stats/scan_progress.h"

namespace zs {

const IdPlaces<PilotRecord>& ConsoleState::PilotPlaces() {
  if (!pilot_places_) {
    tables.Pilots.Settle();
    pilot_places_ = std::make_unique<IdPlaces<PilotRecord>>(tables.Pilots);
  }
  return *pilot_places_;
}

void ConsoleState::FindScoreIds() {
  score_ids_found_ = true;
  const IdPlaces<PilotRecord>& pilots = PilotPlaces();
  SlotShare share(tables.Scores.Size(), 100);
  // The scan takes p = 100 × slot / size after each record with a pilot.
  TenthsReached tenths;
  for (uint32_t score_id : tables.Scores.ScoreIds()) {
    bool with_pilot = false;
    for (const ScoreRecord& score : tables.Scores.Of(score_id)) {
      // Once the score ID has a record with a pilot, only records that bring a new dot need
      // their pilot looked up.
      // Once every tenth is reached, no record brings a dot: p is not needed.
      const uint64_t percent = tenths.Complete(100) ? 0 : share.At(score.RecordNumber);
      if (with_pilot && !tenths.IsNew(percent)) continue;
      if (pilots.Find(score.UserID) == IdTable<PilotRecord>::kNotFound) continue;
      with_pilot = true;
      tenths.Add(percent);
    }
    if (with_pilot) score_ids_with_pilots_.push_back(score_id);
  }
  score_id_scan_dots_ = tenths.Count();
}

const ConsoleState::SquadMembers& ConsoleState::CountMembers() {
  members_counted_ = true;
  tables.Pilots.Settle();
  tables.Squads.Settle();
  const IdTable<PilotRecord>& pilots = tables.Pilots;
  const IdTable<SquadRecord>& table_of_squads = tables.Squads;
  const IdPlaces<SquadRecord> squads(table_of_squads);
  members_.squad_of_pilot.assign(pilots.Count(), SquadMembers::kNoSquad);
  members_.count.assign(table_of_squads.Count(), 0);
  const uint64_t size = pilots.Size();
  for (size_t i = 0; i < pilots.Count(); ++i) {
    const size_t squad = squads.Find(pilots.At(i).SquadID);
    if (squad == IdTable<SquadRecord>::kNotFound) continue;
    members_.squad_of_pilot[i] = static_cast<uint32_t>(squad);
    ++members_.count[squad];
    const uint64_t percent = 50 * uint64_t{pilots.IdAt(i)} / size;
    if (percent % 10 == 0 &&
        (members_.dot_percents.empty() || members_.dot_percents.back() != percent))
      members_.dot_percents.push_back(percent);
  }
  return members_;
}

const std::vector<uint32_t>& ConsoleState::ScoreIdsWithPilots() {
  if (!score_ids_found_) FindScoreIds();
  return score_ids_with_pilots_;
}

uint64_t ConsoleState::ScoreIdScanDots() {
  if (!score_ids_found_) FindScoreIds();
  return score_id_scan_dots_;
}

}  // namespace zs
