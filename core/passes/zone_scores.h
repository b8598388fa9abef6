// What the score records of a run came to, tallied as they were read: everything the passes
// and the list of score IDs need of them, so that no record is kept once it is read.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/base/large_array.h"
#include "core/passes/gathered_list.h"
#include "core/stats/scan_progress.h"
#include "core/stats/squad_stats.h"
#include "core/stats/usage.h"

namespace zs {

// One score ID's share.
struct ScoreIdTally {
  static constexpr uint32_t kNoSums = ~uint32_t{0};

  explicit ScoreIdTally(uint32_t id) : score_id(id) {
    entry_bars.fill(std::numeric_limits<double>::infinity());
  }

  uint32_t score_id;
  bool with_pilot = false;  // one of its records has a loaded pilot
  // Until a score ID has many records, its records with a loaded pilot are kept as they come
  // instead of tallied: lists and sums take more room than a few records, and a zone may have
  // thousands of score IDs. Where the pilot lists take every candidate (a TopX of at least the
  // slots), all its records are kept: a record takes less room than its offers to each list.
  // Tallied, the fields below hold what they came to.
  bool tallied = false;
  LargeArray<ScoreRecord> kept;
  // The enabled pilot lists, in build order, with the tenths their own walk would reach.
  std::vector<GatheredList> pilot_lists;
  // What lets most records pass the pilot lists by: by a kind's place in the rules' order, no
  // lower value may enter its list (infinite for a list not built), and the tenths that every
  // list has reached. Either may lag behind the lists, never run ahead of them.
  std::array<double, kPilotStatCount> entry_bars;
  TenthsReached lists_tenths;
  bool last_entered = false;  // a list took the last record offered
  // Set once the walk and every pilot list have reached all their tenths: a record's share then
  // adds nothing, and need not be worked out.
  bool pilot_tenths_complete = false;
  // The sums of the squads its records count for, in the order the squads were first met:
  // squad_sums[i] is the squad at place squad_places[i] of the squad table, and by place
  // squad_index tells i, or kNoSums. Empty when no squad list is built.
  std::vector<uint32_t> squad_index;
  std::vector<uint32_t> squad_places;
  std::vector<SquadSums> squad_sums;
  // What p = 50 × slot / size of its records with a squad reaches.
  TenthsReached squad_tenths;
};

struct ZoneScores {
  uint64_t size = 0;   // slots, as ScoreGroups::Size counts them
  uint64_t count = 0;  // records
  ScoreSums usage;     // of every record
  // What p = 100 × slot / size of every record with a loaded pilot reaches.
  TenthsReached scan_tenths;
  std::vector<ScoreIdTally> by_id;  // ascending score ID, each with a record

  // The tally of `score_id`, or nullptr when no record holds it.
  ScoreIdTally* Find(uint32_t score_id);
  // The score IDs with a record whose pilot is loaded, ascending.
  std::vector<uint32_t> IdsWithPilots() const;
};

}  // namespace zs
