// The dialog program's reading of the score database: read once in an extraction, with the
// console program's tally, for everything that the extraction's passes ask of it. Each later
// pass is shown what the progress bar and message boxes showed while it was read, as if that
// pass had read the file itself.
#pragma once

#include "core/base/dialog_host.h"
#include "core/passes/dialog_state.h"

namespace zs {
namespace dialog {

// What the extraction's settings ask of the score database, for the passes that run.
DialogScoreUses ScoreUsesOf(const DialogState& state);

// Reads `scores` from its start into state.scores, tallying what the settings and `uses` ask,
// the first time in an extraction or when the earlier read did not tally what `uses` asks; else
// shows the bar positions and boxes that the earlier read showed. True when the file was read
// to its end; false after the box that says why not (what the records before it came to is
// tallied all the same).
bool TakeScoreFile(DialogState& state, DatFile& scores, const DialogScoreUses& uses);

}  // namespace dialog
}  // namespace zs
