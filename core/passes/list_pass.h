// The skeleton of a pilot or squad pass: every enabled statistic of the pass's order built and
// written in every enabled form inside the subject's grouped page, each program in its own way.
#pragma once

#include <functional>

#include "core/passes/console_state.h"
#include "core/passes/dialog_state.h"
#include "core/stats/stat_kind.h"

namespace zs {
namespace console {

// `before_lists` runs once the grouped page is open; `collect` fills state.top_list.
void RunListPass(ConsoleState& state, StatSubject subject, const StatOrder& order,
                 const std::function<void()>& before_lists,
                 const std::function<void(StatKind)>& collect);

}  // namespace console

namespace dialog {

// Writes each list that `collect` built and empties the list after each. False when the grouped
// page cannot be created or written (shown to the user): a failed write counts as a page that
// could not be opened, so the later passes do not run.
bool RunListPass(DialogState& state, StatSubject subject, const StatOrder& order,
                 const std::function<bool(StatKind)>& collect);

}  // namespace dialog
}  // namespace zs
