/*
 * Takes score records through the steps of a run on a zone in memory: settle the zone, tally the
 * records, gather lists from the tally, then run a pass or read the rows. The steps hand their
 * results on through the shared state, so their order matters.
 */
#include "tests/support/console_passes.h"

#include <gtest/gtest.h>

#include "core/base/large_allocator.h"
#include "core/passes/pilot_pass.h"
#include "core/passes/score_tally.h"
#include "core/passes/squad_pass.h"

namespace zs::testing {

void TallyHeld(ConsoleState& state) {
  // Comes first because the tally is planned from the settled state; the records are cleared last,
  // once the tally has been built from them.
  state.SettleZone(console::SquadPassRuns(state));
  state.scores = console::TallyHeldScores(state, console::PlanTally(state));
  state.tables.Scores.Clear();
}

void TallyScores(ConsoleState& state, std::span<const ScoreRecord> records) {
  state.tables.Scores.Assign(LargeVector<ScoreRecord>(records.begin(), records.end()));
  TallyHeld(state);
}

console::ScoreIdLists GatherLists(ConsoleState& state) {
  console::ListGatherer gatherer(state, {state.current_score_id}, false);
  return gatherer.Take();
}

// Rows are made before the search, so the list found has them to copy. Squad lists are searched
// second and would win if both held the kind.
std::vector<RankedEntry> RowsOf(const ConsoleState& state, console::ScoreIdLists& lists,
                                StatKind kind) {
  const GatheredList* found = nullptr;
  if (lists.pilots) {
    console::MakePilotRows(state, *lists.pilots);
    for (const GatheredList& list : lists.pilots->lists)
      if (list.kind == kind) found = &list;
  }
  if (lists.squads) {
    console::MakeSquadRows(state, *lists.squads);
    for (const GatheredList& list : lists.squads->lists)
      if (list.kind == kind) found = &list;
  }
  if (found == nullptr) {
    // Records the failure without leaving the function, which still has to return a value.
    ADD_FAILURE() << "no list of " << Stat(kind).display_name << " was gathered";
    return {};
  }
  return *found->rows;
}

void RunPilotPass(ConsoleState& state, std::span<const ScoreRecord> records) {
  TallyScores(state, records);
  console::ScoreIdLists lists = GatherLists(state);
  if (lists.pilots) console::RunPilotPass(state, *lists.pilots);
}

void RunSquadPass(ConsoleState& state, std::span<const ScoreRecord> records) {
  TallyScores(state, records);
  console::ScoreIdLists lists = GatherLists(state);
  if (lists.squads) console::RunSquadPass(state, *lists.squads);
}

}  // namespace zs::testing
