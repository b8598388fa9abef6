#include "core/passes/console_state.h"

#include <algorithm>
#include <numeric>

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
  const uint64_t size = tables.Scores.Size();
  auto has_pilot = [&](const ScoreRecord& score) {
    return PilotPlace(score) != IdTable<PilotRecord>::kNotFound;
  };
  // The scan takes p = 100 × slot / size after each record with a pilot, in ascending slots: p
  // never falls, so it echoes one dot for each tenth 10 .. 90 that p equals on such a record.
  std::vector<bool> tenth_reached(10, false);
  for (uint32_t score_id : tables.Scores.ScoreIds()) {
    const std::span<const ScoreRecord> scores = tables.Scores.Of(score_id);
    if (std::any_of(scores.begin(), scores.end(), has_pilot))
      score_ids_with_pilots_.push_back(score_id);
    for (uint64_t tenth = 1; tenth < 10; ++tenth) {
      if (tenth_reached[tenth]) continue;
      // The slots at which p is 10 × tenth: from the first at or past that share of the table
      // to the first of the next percent.
      const uint64_t first = (10 * tenth * size + 99) / 100;
      const uint64_t after = ((10 * tenth + 1) * size + 99) / 100;
      auto it = std::lower_bound(
          scores.begin(), scores.end(), first,
          [](const ScoreRecord& score, uint64_t slot) { return score.RecordNumber < slot; });
      for (; it != scores.end() && it->RecordNumber < after; ++it) {
        if (has_pilot(*it)) {
          tenth_reached[tenth] = true;
          break;
        }
      }
    }
  }
  score_id_scan_dots_ = static_cast<uint64_t>(std::count(tenth_reached.begin(), tenth_reached.end(), true));
}

const ConsoleState::SquadMembers& ConsoleState::Members() {
  if (members_counted_) return members_;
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
