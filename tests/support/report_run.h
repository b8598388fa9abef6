// A console run as its report writers see it, for the tests of core/reports, which may not
// include the console program's state in core/passes: the run's report part, as the console's
// state has it, with the one ranked list the writers are handed.
#pragma once

#include "core/reports/report_frame.h"
#include "core/stats/top_list.h"

namespace zs::testing {

struct ReportRun : console::ReportRun {
  using console::ReportRun::ReportRun;

  TopList top_list;
};

}  // namespace zs::testing
