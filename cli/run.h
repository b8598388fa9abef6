// One run of the console program: everything it holds from the command line to its end, and the
// order of its steps.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_reporter.h"
#include "core/base/clock.h"
#include "core/base/extract_settings.h"
#include "core/stats/console_state.h"

namespace zs {

// A composed subdirectory path is held in a 128-character field.
inline constexpr size_t kMaxSubdirectoryPathLength = 127;

// Constructed before the shared state, which refers to it.
struct ConsoleOutput {
  ConsoleReporter console_reporter;
};

class Run : private ConsoleOutput, public ConsoleState {
 public:
  Run(RunOptions options, std::ostream& console, const Clock& clock);

  // The whole run; returns the exit status (0, or 1 after a fatal error).
  int Execute();

  const RunOptions options;

 private:
  void StartRun();
  void RunSteps();
  void EndRun();
};

// The banner's version and build date.
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 2;
std::string BuildDate();

}  // namespace zs
