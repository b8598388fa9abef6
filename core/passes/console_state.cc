#include "core/passes/console_state.h"

#include <algorithm>
#include <numeric>

#include "core/base/run_beside.h"
#include "core/stats/scan_progress.h"

namespace zs {

void ConsoleState::SettleZone(bool with_members, bool two_threads) {
  tables.Pilots.Settle();
  tables.Squads.Settle();
  pilot_places_ = std::make_unique<IdPlaces<PilotRecord>>(tables.Pilots);
  members_ = SquadMembers();
  if (with_members) CountMembers(two_threads);
}

namespace {

// Below this many pilots the members are counted on one thread.
constexpr size_t kLeastSplitPilots = size_t{1} << 16;

}  // namespace

void ConsoleState::CountMembers(bool two_threads) {
  const IdTable<PilotRecord>& pilots = tables.Pilots;
  const IdTable<SquadRecord>& table_of_squads = tables.Squads;
  const IdPlaces<SquadRecord> squads(table_of_squads);
  const size_t count = pilots.Count();
  members_.squad_of_pilot.assign(count, SquadMembers::kNoSquad);
  // What the pilots of places [begin, end) come to; the dots are those of a scan of just them.
  struct Part {
    std::vector<uint32_t> count;
    std::vector<uint64_t> dot_percents;
  };
  auto count_part = [&](size_t begin, size_t end, Part& part) {
    part.count.assign(table_of_squads.Count(), 0);
    // The share rises with the IDs, so that it is worked out anew only when it moves on.
    SlotShare share(pilots.Size(), 50);
    for (size_t i = begin; i < end; ++i) {
      const size_t squad = squads.Find(pilots.At(i).SquadID);
      if (squad == IdTable<SquadRecord>::kNotFound) continue;
      members_.squad_of_pilot[i] = static_cast<uint32_t>(squad);
      ++part.count[squad];
      const uint64_t percent = share.At(pilots.IdAt(i));
      if (percent % 10 == 0 && (part.dot_percents.empty() || part.dot_percents.back() != percent))
        part.dot_percents.push_back(percent);
    }
  };
  Part first;
  Part second;
  if (two_threads && count >= kLeastSplitPilots) {
    RunBeside([&] { count_part(count / 2, count, second); },
              [&] { count_part(0, count / 2, first); });
  } else {
    count_part(0, count, first);
  }
  members_.count = std::move(first.count);
  for (size_t q = 0; q < second.count.size(); ++q) members_.count[q] += second.count[q];
  members_.dot_percents = std::move(first.dot_percents);
  // The percentages rise with the places: the second part's first may be the first's last.
  for (const uint64_t percent : second.dot_percents)
    if (members_.dot_percents.empty() || members_.dot_percents.back() != percent)
      members_.dot_percents.push_back(percent);
}

}  // namespace zs
