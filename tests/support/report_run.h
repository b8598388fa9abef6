// A console run as its report writers see it, for the tests of core/reports, which may not
// include the console program's state in core/passes: the settings, the ranked list, the score ID
// with its subdirectory and the reports written so far, handed to the writers as the console's
// state hands them (ConsoleState::Report), under the same names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/extract_settings.h"
#include "core/base/run_reporter.h"
#include "core/reports/report_frame.h"
#include "core/stats/top_list.h"

namespace zs::testing {

struct ReportRun {
  ReportRun(RunReporter& run_reporter, const Clock& run_clock)
      : reporter(run_reporter), clock(run_clock) {}

  // What the reports of the current score ID are given.
  console::ReportContext Report() {
    return console::ReportContext{reporter, clock, settings, current_score_id, subdirectory_path,
                                  &written_reports};
  }
  // The same for the reports of the whole run.
  console::ReportContext RunReport() {
    console::ReportContext report = Report();
    report.whole_run = true;
    return report;
  }

  RunReporter& reporter;
  const Clock& clock;
  ExtractSettings settings;
  TopList top_list;
  uint32_t current_score_id = 0;
  std::string subdirectory_path;  // ends in the path separator
  std::vector<console::WrittenReport> written_reports;
};

}  // namespace zs::testing
