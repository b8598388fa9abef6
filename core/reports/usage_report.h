// The usage reports: "Usage.txt" and "Usage.html" of the console program in its output
// directory, "Usage.txt" of the dialog program in the current directory.
#pragma once

#include <string>

#include "core/base/clock.h"
#include "core/base/dialog_host.h"
#include "core/base/extract_settings.h"
#include "core/reports/report_frame.h"
#include "core/stats/usage.h"

namespace zs {

// printf's %g with precision 6 and at least three exponent digits: 1000000 is "1e+006".
std::string GeneralNumberText(double value);

namespace console {

// The text file when Text is on, the page when HTML or HTMLGroup is on; failures end the run.
void WriteUsageReports(const ReportContext& report, const UsageFigures& figures);

}  // namespace console

namespace dialog {

// Writes "Usage.txt" whatever the output forms; false when it cannot be written (shown).
bool WriteUsageReports(DialogHost& host, const Clock& clock, const ExtractSettings& settings,
                       const UsageFigures& figures);

}  // namespace dialog
}  // namespace zs
