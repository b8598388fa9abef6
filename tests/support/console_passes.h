// The console program's way from score records held in memory to the lists of a score ID, for
// tests that make their zone in memory: the records held as the loader holds a score file that
// holds a record number twice, tallied as a run then tallies them, and the lists gathered as a
// run on one thread gathers them.
#pragma once

#include <span>
#include <vector>

#include "core/db/records.h"
#include "core/passes/console_state.h"
#include "core/passes/list_gatherer.h"
#include "core/stats/stat_kind.h"
#include "core/stats/top_list.h"

namespace zs::testing {

// Settles the zone as a run does once the users and squads are loaded, and tallies the records
// held in state.tables.Scores into state.scores, which lets the records go.
void TallyHeld(ConsoleState& state);
// The same for `records`, in the order read.
void TallyScores(ConsoleState& state, std::span<const ScoreRecord> records);

// The lists of state.current_score_id, gathered from the tally in state.scores, which it takes.
console::ScoreIdLists GatherLists(ConsoleState& state);

// The rows of the gathered list of `kind`, made ahead as the gathering thread makes them; a
// test failure and no rows when the list was not gathered.
std::vector<RankedEntry> RowsOf(const ConsoleState& state, console::ScoreIdLists& lists,
                                StatKind kind);

// Tallies `records`, gathers the lists of state.current_score_id and writes them as a run does,
// its pilot lists or its squad lists; nothing when that pass does not run.
void RunPilotPass(ConsoleState& state, std::span<const ScoreRecord> records);
void RunSquadPass(ConsoleState& state, std::span<const ScoreRecord> records);

}  // namespace zs::testing
