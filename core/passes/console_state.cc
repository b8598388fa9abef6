#include "core/passes/console_state.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace zs {

void ConsoleState::GroupScores() {
  scores_grouped_ = true;
  tables.Scores.Settle();
  tables.Pilots.Settle();
  const IdTable<ScoreRecord>& scores = tables.Scores;
  const IdPlaces<PilotRecord> pilots(tables.Pilots);
  const size_t count = scores.Count();
  const uint64_t size = scores.Size();
  constexpr uint32_t kNone = ~uint32_t{0};
  // First walk: each record's group (numbered as first met), the groups' sizes, and the score
  // ID scan's dots. Finding a pilot again in the second walk costs less than keeping its place.
  std::vector<uint32_t> group_of(count, kNone);
  std::unordered_map<uint32_t, uint32_t> group_by_id;
  std::vector<uint32_t> ids_met;
  std::vector<size_t> sizes;
  uint32_t last_id = 0;
  uint32_t last_group = kNone;
  uint64_t last_percent = 0;
  for (size_t i = 0; i < count; ++i) {
    const ScoreRecord& score = scores.At(i);
    const size_t pilot = pilots.Find(score.UserID);
    if (pilot == IdTable<PilotRecord>::kNotFound) continue;
    if (last_group == kNone || score.ScoreID != last_id) {
      const auto [it, added] =
          group_by_id.emplace(score.ScoreID, static_cast<uint32_t>(ids_met.size()));
      if (added) {
        ids_met.push_back(score.ScoreID);
        sizes.push_back(0);
      }
      last_id = score.ScoreID;
      last_group = it->second;
    }
    group_of[i] = last_group;
    ++sizes[last_group];
    const uint64_t percent = uint64_t{scores.IdAt(i)} * 100 / size;
    if (percent != last_percent && percent % 10 == 0) {
      ++score_id_scan_dots_;
      last_percent = percent;
    }
  }
  // The groups in ascending score ID order, each a run of `grouped_`.
  std::vector<uint32_t> order(ids_met.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return ids_met[a] < ids_met[b]; });
  std::vector<size_t> next(ids_met.size());
  size_t begin = 0;
  for (uint32_t group : order) {
    group_ids_.push_back(ids_met[group]);
    group_begin_.push_back(begin);
    next[group] = begin;
    begin += sizes[group];
  }
  group_begin_.push_back(begin);
  grouped_.resize(begin);
  for (size_t i = 0; i < count; ++i) {
    if (group_of[i] == kNone) continue;
    const size_t pilot = pilots.Find(scores.At(i).UserID);
    grouped_[next[group_of[i]]++] = ScoreRef{static_cast<uint32_t>(i), static_cast<uint32_t>(pilot)};
  }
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

std::span<const ScoreRef> ConsoleState::ScoresOf(uint32_t score_id) {
  if (!scores_grouped_) GroupScores();
  const auto it = std::lower_bound(group_ids_.begin(), group_ids_.end(), score_id);
  if (it == group_ids_.end() || *it != score_id) return {};
  const size_t group = static_cast<size_t>(it - group_ids_.begin());
  return std::span<const ScoreRef>(grouped_.data() + group_begin_[group],
                                   group_begin_[group + 1] - group_begin_[group]);
}

const std::vector<uint32_t>& ConsoleState::ScoreIdsWithPilots() {
  if (!scores_grouped_) GroupScores();
  return group_ids_;
}

uint64_t ConsoleState::ScoreIdScanDots() {
  if (!scores_grouped_) GroupScores();
  return score_id_scan_dots_;
}

}  // namespace zs
