// The usage pass of each program: the zone's figures computed over every score ID and written.
#pragma once

#include "core/passes/console_state.h"
#include "core/passes/dialog_state.h"
#include "core/stats/usage.h"

namespace zs {
namespace console {

// The figures, without a word on the console: the JSON files carry them before the pass runs.
// The pilots' table must be settled.
UsageFigures TallyUsageFigures(const ConsoleState& state);
// The same, with the pass's progress line.
UsageFigures ComputeUsageFigures(ConsoleState& state);
void RunUsagePass(ConsoleState& state);

}  // namespace console

namespace dialog {

// The dialog program's period start: now − LastDays days, or local midnight of the "Since" date.
int64_t DialogSince(const DialogState& state);

// False when the score file was wanted and cannot be read (shown to the user).
bool ComputeUsageFigures(DialogState& state, UsageFigures& figures);
// False when the figures cannot be computed or "Usage.txt" cannot be written.
bool RunUsagePass(DialogState& state);

}  // namespace dialog
}  // namespace zs
