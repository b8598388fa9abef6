// The plain-text report of one finished list, each program's form.
#pragma once

#include "core/reports/report_frame.h"
#include "core/stats/stat_kind.h"
#include "core/stats/top_list.h"

namespace zs {
namespace console {

// Writes `list` for `kind` with the console's progress; a file that cannot be created or written
// ends the run.
void WriteTextList(const ReportContext& report, const TopList& list, StatKind kind);

}  // namespace console

namespace dialog {

// Writes `list` for `kind` into the current directory; a file that cannot be created is shown
// and skipped.
void WriteTextList(const ListReport& report, const TopList& list, StatKind kind);

}  // namespace dialog
}  // namespace zs
