// The pilot pass of one score ID: every enabled pilot list built and written in every enabled
// form, each program in its own way.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/dialog_host.h"
#include "core/passes/console_state.h"
#include "core/passes/dialog_state.h"
#include "core/passes/list_pass.h"
#include "core/passes/zone_scores.h"
#include "core/stats/stat_kind.h"

namespace zs {
namespace console {

// Every enabled pilot list of a score ID, in build order, gathered ahead of its reports.
struct PilotLists {
  uint32_t score_id;
  std::vector<GatheredList> lists;
};
// Takes the lists out of the score ID's tally.
PilotLists GatherPilotLists(ScoreIdTally& tally);
// Makes the rows of the gathered lists now instead of when a report first reads them; only
// reads the state.
void MakePilotRows(const ConsoleState& state, PilotLists& gathered);
// Writes the gathered lists of state.current_score_id, echoing each list's progress line, and
// into `json` when there is one.
void RunPilotPass(ConsoleState& state, PilotLists& gathered, JsonReport* json = nullptr);

}  // namespace console

namespace dialog {

// Fills state.top_list (expected empty) from `scores` read from its start; false after showing
// "Malformed score record" or a failed read.
bool CollectPilotList(DialogState& state, DatFile& scores, StatKind kind);
// False when the score file or the grouped page cannot be opened, or a read of the score file
// fails: then the lists after the one being read are neither built nor written, and the grouped
// page is closed with the lists written before it.
bool RunPilotPass(DialogState& state);

}  // namespace dialog
}  // namespace zs
