// The HTML page of one finished list, each program's form, and the table of its rows that the
// grouped pages share.
#pragma once

#include "core/base/text_file.h"
#include "core/reports/report_frame.h"
#include "core/stats/stat_kind.h"
#include "core/stats/top_list.h"

namespace zs {
namespace console {

// Writes `list` for `kind` with the console's progress; a file that cannot be created or written
// ends the run.
void WriteHtmlList(const ReportContext& report, const TopList& list, StatKind kind);
// The rows of `list` as a table, with a dot per tenth of the rows.
void WriteListTable(const ReportContext& report, const TopList& list, StatSubject subject,
                    TextFile& file);

}  // namespace console

namespace dialog {

// Writes `list` for `kind` into the current directory; a file that cannot be created is shown
// and skipped.
void WriteHtmlList(const ListReport& report, const TopList& list, StatKind kind);
// The rows of `list`, opening tags only.
void WriteListRows(const ListReport& report, const TopList& list, bool pilots, TextFile& file);

}  // namespace dialog
}  // namespace zs
