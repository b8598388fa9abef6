// Where the console program's progress and errors go: the console unless quiet, the log unless
// very quiet or not open, and on a fatal error also the error file.
#pragma once

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/run_reporter.h"
#include "core/base/text_file.h"

namespace zs {

// Thrown by FatalError once the error is reported; the run's driver catches it, releases the
// run and exits with status 1.
struct RunAborted {};

// When the console is handed what was echoed: after every echo, so that a terminal shows each
// dot as it is written, or at line ends, for a console redirected to a file or a pipe: a write
// for every dot would be a good part of a run over many score IDs.
enum class ConsoleFlush { kEveryEcho, kLineEnds };

class ConsoleReporter : public RunReporter {
 public:
  // Notes for the operator (Diagnose) go to `diagnostics`, each once, as
  // "tallyhawk: <text>" with its control bytes escaped; none when it is null.
  ConsoleReporter(std::ostream& console, const Clock& clock, bool quiet, bool very_quiet,
                  std::string error_file = "tallyhawk.err", std::ostream* diagnostics = nullptr,
                  ConsoleFlush console_flush = ConsoleFlush::kEveryEcho);

  // Opens the log unless very quiet; false when it cannot be opened. The log is not emptied
  // yet: what the run writes is held until KeepLog, so that a log that turns out to be one of
  // the run's inputs is never written.
  bool OpenLog(const std::string& path);
  // Names files the run reads: neither the log nor the error file is ever written over one of
  // them. True when the log, still held, is one of them: it is dropped then.
  bool AddInputs(const std::vector<std::string>& inputs);
  // Empties the log and writes what was held; from then on the log is written as the run goes.
  void KeepLog();
  // Closes the log unwritten (removing it when opening made it); the run keeps none.
  void DropLog();
  bool LogHeld() const { return log_.IsOpen() && log_held_; }
  void CloseLog();
  // Hands the console what was echoed and not yet flushed.
  void FlushConsole() { console_.flush(); }

  void EchoText(std::string_view text) override;
  [[noreturn]] void FatalError(std::string_view text) override;
  void Diagnose(std::string_view text) override;

 private:
  std::ostream& console_;
  ConsoleFlush console_flush_;
  const Clock& clock_;
  bool quiet_;
  bool very_quiet_;
  std::string error_file_;
  std::vector<std::string> inputs_;
  TextFile log_;
  std::string log_path_;
  bool log_created_ = false;
  bool log_held_ = false;
  std::string held_;
  std::ostream* diagnostics_;
  std::set<std::string, std::less<>> diagnosed_;
};

}  // namespace zs
