// The console program's one walk over the score records: as the records are read, each feeds
// every enabled pilot list of its score ID, its squad's sums, the usage sums and the progress
// tenths, so that the passes need no record afterwards. Two tallies of different records are
// merged exactly: the lists keep the best of both, ties ranked by record number as ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/db/database_loader.h"
#include "core/db/score_groups.h"
#include "core/passes/console_state.h"
#include "core/passes/zone_scores.h"
#include "core/stats/scan_progress.h"
#include "core/stats/stat_kind.h"

namespace zs {
namespace console {

// What a tally feeds, worked out from a settled state and only read while tallying.
struct TallyPlan {
  const IdPlaces<PilotRecord>* pilots = nullptr;
  // By a pilot's place, the place of its squad (SquadMembers); nullptr when no squad list is
  // built.
  const uint32_t* squad_of_pilot = nullptr;
  size_t squad_count = 0;
  std::vector<StatKind> pilot_kinds;  // the pilot lists built, in build order
  uint32_t top_x = 0;
  uint32_t min_kills = 0;
  // When not 0, the only score ID whose lists are built; the others count for the usage
  // figures alone.
  uint32_t only_score_id = 0;
};

// The plan of a run whose zone is settled (ConsoleState::SettleZone).
TallyPlan PlanTally(const ConsoleState& state);

// A new score ID's tally with every list of the plan, empty.
ScoreIdTally NewScoreIdTally(const TallyPlan& plan, uint32_t score_id);

class ScoreTally final : public ScoreSink {
 public:
  explicit ScoreTally(const TallyPlan& plan) : plan_(plan) {}

  void Start(uint64_t size) override;
  void Take(std::span<const ScoreRecord> records) override;
  // Adds what `other` tallied of other records of the same file, started with the same size.
  void Merge(const ScoreTally& other);
  // What the records came to, the score IDs ascending; the tally is left empty.
  ZoneScores Finish();

 private:
  ScoreIdTally& TallyOf(uint32_t score_id);
  void Add(const ScoreRecord& score, size_t pilot);

  const TallyPlan& plan_;
  uint64_t size_ = 0;
  uint64_t count_ = 0;
  ScoreSums usage_;
  TenthsReached scan_tenths_;
  SlotShare share_of_100_{0, 100};
  SlotShare share_of_50_{0, 50};
  ScoreIdNumbers numbers_;
  std::vector<ScoreIdTally> tallies_;  // by ScoreIdNumbers number
  uint32_t last_id_ = 0;
  ScoreIdTally* last_ = nullptr;
};

// Reads score.dat into state.scores (see ReadScores), tallied on two threads where that helps.
void ReadAndTallyScores(ConsoleState& state, bool two_threads);

// Settles the zone and tallies the records held in state.tables.Scores into state.scores, on
// this thread: for records put there rather than read.
void TallyHeldScores(ConsoleState& state);
// The same for the lists of `plan` alone.
ZoneScores TallyHeldScores(ConsoleState& state, const TallyPlan& plan);

}  // namespace console
}  // namespace zs
