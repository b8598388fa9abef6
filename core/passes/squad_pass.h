// The squad pass of one score ID: squads aggregated from their pilots' scores, then every enabled
// squad list built and written in every enabled form, each program in its own way.
#pragma once

#include "core/passes/console_state.h"
#include "core/passes/dialog_state.h"
#include "core/stats/stat_kind.h"

namespace zs {
namespace console {

// Fills every squad's accumulators for state.CurrentScoreID (members from every pilot).
void AggregateSquads(ConsoleState& state);
void CollectSquadList(ConsoleState& state, StatKind kind);
void RunSquadPass(ConsoleState& state);

}  // namespace console

namespace dialog {

// Adds the scores of the score ID to the squads (members were counted while loading); false
// when the score file cannot be opened or holds a short record (shown to the user).
bool AggregateSquads(DialogState& state);
void CollectSquadList(DialogState& state, StatKind kind);
bool RunSquadPass(DialogState& state);

}  // namespace dialog
}  // namespace zs
