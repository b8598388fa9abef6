// Where the console program's progress and errors go: the console unless quiet, the log unless
// very quiet or not open, and on a fatal error also the error file.
#pragma once

#include <ostream>
#include <string>

#include "core/base/clock.h"
#include "core/base/run_reporter.h"
#include "core/base/text_file.h"

namespace zs {

// Thrown by FatalError once the error is reported; the run's driver catches it, releases the
// run and exits with status 1.
struct RunAborted {};

class ConsoleReporter : public RunReporter {
 public:
  ConsoleReporter(std::ostream& console, const Clock& clock, bool quiet, bool very_quiet,
                  std::string error_file = "tallyhawk.err");

  // Creates or replaces the log unless very quiet; false when it cannot be created.
  bool OpenLog(const std::string& path);
  void CloseLog();

  void EchoText(std::string_view text) override;
  [[noreturn]] void FatalError(std::string_view text) override;

 private:
  std::ostream& console_;
  const Clock& clock_;
  bool quiet_;
  bool very_quiet_;
  std::string error_file_;
  TextFile log_;
};

}  // namespace zs
