// The skeleton of a pilot or squad pass: every enabled statistic of the pass's order built and
// written in every enabled form inside the subject's grouped page, each program in its own way.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/passes/console_state.h"
#include "core/passes/dialog_state.h"
#include "core/passes/gathered_list.h"
#include "core/reports/json_report.h"
#include "core/stats/candidates.h"
#include "core/stats/scan_progress.h"
#include "core/stats/stat_kind.h"
#include "core/stats/top_list.h"

namespace zs {
namespace console {

// Makes the gathered list state.top_list, with the rows made ahead (leaving `list` the storage
// of the rows replaced) or else with `make_row` to make them when a report first reads them,
// and echoes the list's progress line as if it had been echoed during its own walk.
void TakeGatheredList(ConsoleState& state, GatheredList& list, TopList::RowMaker make_row);

// `before_lists` runs once the grouped page is open; `collect` fills state.top_list and, when
// given a vector, the raw figures of its rows in their order, for `json` (when there is one).
void RunListPass(ConsoleState& state, StatSubject subject, std::span<const StatKind> order,
                 const std::function<void()>& before_lists,
                 const std::function<void(StatKind, std::vector<StatFigures>*)>& collect,
                 JsonReport* json = nullptr);

}  // namespace console

namespace dialog {

// Writes each list that `collect` built and empties the list after each. False when the grouped
// page cannot be created or written (shown to the user): a failed write counts as a page that
// could not be opened, so the later passes do not run.
bool RunListPass(DialogState& state, StatSubject subject, std::span<const StatKind> order,
                 const std::function<bool(StatKind)>& collect);

}  // namespace dialog
}  // namespace zs
