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
#include "core/passes/console_state.h"
#include "core/reports/json_report.h"

namespace zs {

class Run {
 public:
  // The operator's notes go to `diagnostics` when it is given.
  Run(RunOptions options, std::ostream& console, const Clock& clock,
      std::ostream* diagnostics = nullptr, ConsoleFlush console_flush = ConsoleFlush::kEveryEcho);

  // The whole run; returns the exit status (0, or 1 after a fatal error).
  int Execute();

 private:
  void StartRun();
  // Said at the start: without the folder, the run fails only at its first report.
  void NoteMissingDirectory();
  void RunSteps();
  // What the run's JSON files share, worked out before the first is written.
  console::JsonRun MakeJsonRun();
  void EndRun();
  void WarnNoLog();
  // Tells the reporter which files the run reads, warning when the log was one of them.
  void NoteInputs(const std::vector<std::string>& inputs);
  // Keeps the log as the run's, unless it is one of the databases, which are the run's inputs
  // from then on.
  void SettleLog();

  const RunOptions options_;
  // Declared, and so constructed, before the state, which reports through it.
  ConsoleReporter reporter_;
  ConsoleState state_;
};

// The banner's version and build date.
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 2;
std::string BuildDate();

}  // namespace zs
