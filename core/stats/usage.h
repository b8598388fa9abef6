// The zone's usage figures over every score ID, and the usage pass of each program.
#pragma once

#include <cstdint>

#include "core/stats/console_state.h"
#include "core/stats/dialog_state.h"

namespace zs {

struct UsageFigures {
  uint64_t AllPlayers = 0;
  uint64_t ActivePlayers = 0;
  uint64_t NewPlayers = 0;
  uint64_t AllSquads = 0;
  uint64_t AllKills = 0;  // 64-bit: a large zone's kills pass 2^32
  double AllKillPoints = 0;
  double AllFlagPoints = 0;
  int64_t Since = 0;    // start of the period of active and new players
  int64_t RunTime = 0;  // the console program's clock reading at the start of the pass
};

// The console program's period start: now − days × 86400, held within 0 .. 2^32 − 1.
int64_t ConsoleSince(int64_t now, int32_t last_days);

namespace console {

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
