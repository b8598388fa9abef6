// The squad pass of one score ID: squads aggregated from their pilots' scores, then every enabled
// squad list built and written in every enabled form, each program in its own way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/db/records.h"
#include "core/passes/console_state.h"
#include "core/passes/dialog_state.h"
#include "core/passes/list_pass.h"
#include "core/passes/zone_scores.h"
#include "core/stats/scan_progress.h"
#include "core/stats/stat_kind.h"

namespace zs {

namespace console {

// The squads of one score ID as its lists rank them, kept beside the table so that the next
// score ID can be tallied while these lists' rows are still being made.
struct TalliedSquads {
  // By a squad's place in tables.Squads; shared by the lists whose rows are made from it.
  std::shared_ptr<const std::vector<SquadSums>> sums;

  // The squad at `place` with its members (every pilot with the squad, whatever its scores)
  // and this score ID's sums.
  SquadRecord At(const ConsoleState& state, size_t place) const;
};

struct SquadTally {
  TalliedSquads squads;
  // A bit by squad place: whether one of the score ID's records is the squad's.
  std::vector<uint64_t> scored;
  // What the walk over the score ID's records reaches.
  TenthsReached tenths;
};

// The squads of a score ID as its tally gives them; only reads the state.
SquadTally SquadTallyOf(const ConsoleState& state, const ScoreIdTally& score_id);
// "Compiling squad stats ." and the dots of the walk over the records, then those of the count
// of members.
void EchoSquadTally(ConsoleState& state, const SquadTally& tally);

// Every enabled squad list of a score ID, in build order, gathered ahead of its reports.
struct SquadLists {
  SquadTally tally;
  std::vector<GatheredList> lists;
};
// What the squad lists of every score ID share, worked out once for a run.
struct SquadListPlan {
  // Whether the lists may be built from the squads with scores, the others being worth 0 to
  // every list they are candidates of; not when a squad without members qualifies.
  bool skip_unscored = false;
  // When skip_unscored: the members list, the same for every score ID, and the tenths that the
  // squads with enough members reach.
  std::optional<GatheredList> members;
  TenthsReached qualified_tenths;
};
SquadListPlan PlanSquadLists(const ConsoleState& state);
// Only reads the state.
SquadLists GatherSquadLists(const ConsoleState& state, const SquadListPlan& plan,
                            const ScoreIdTally& score_id);
// Makes the rows of the gathered lists now instead of when a report first reads them; only
// reads the state.
void MakeSquadRows(const ConsoleState& state, SquadLists& gathered);
// Writes the gathered lists of state.current_score_id, echoing the tally's progress line once
// the grouped page is open, then each list's, and writes them into `json` when there is one.
void RunSquadPass(ConsoleState& state, SquadLists& gathered, JsonReport* json = nullptr);

}  // namespace console

namespace dialog {

// Adds the scores of the score ID to the squads (members were counted while loading); false
// when the score file cannot be opened or holds a short record (shown to the user).
bool AggregateSquads(DialogState& state);
void CollectSquadList(DialogState& state, StatKind kind);
bool RunSquadPass(DialogState& state);

}  // namespace dialog
}  // namespace zs
