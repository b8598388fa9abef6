#include "cli/console_reporter.h"

#include <algorithm>
#include <utility>

#include "cli/platform.h"
#include "cli/whole_file.h"
#include "core/base/platform.h"
#include "core/base/shown_text.h"
#include "core/base/time_text.h"

namespace zs {

ConsoleReporter::ConsoleReporter(std::ostream& console, const Clock& clock, bool quiet,
                                 bool very_quiet, std::string error_file,
                                 std::ostream* diagnostics, ConsoleFlush console_flush)
    : console_(console),
      console_flush_(console_flush),
      clock_(clock),
      quiet_(quiet),
      very_quiet_(very_quiet),
      error_file_(std::move(error_file)),
      diagnostics_(diagnostics) {}

void ConsoleReporter::Diagnose(std::string_view text) {
  if (diagnostics_ == nullptr || diagnosed_.contains(text)) return;
  diagnosed_.emplace(text);
  // A console and diagnostics that share a file show them in the order they were written.
  console_.flush();
  // Whatever a note quotes from a file, a folder name or an argument, it reaches the terminal
  // with its control bytes escaped; what is escaped already stays as it is.
  *diagnostics_ << "tallyhawk: " << Shown(text) << '\n' << std::flush;
}

bool ConsoleReporter::OpenLog(const std::string& path) {
  if (very_quiet_) return true;
  const FileResult<KeptFile> opened = OpenOutputFileKeeping(path);
  log_created_ = opened.ok() && opened.value().created;
  if (!opened.ok()) return false;
  log_.Adopt(opened.value().file);
  log_path_ = path;
  log_held_ = true;
  held_.clear();
  return true;
}

bool ConsoleReporter::AddInputs(const std::vector<std::string>& inputs) {
  inputs_.insert(inputs_.end(), inputs.begin(), inputs.end());
  for (const std::string& input : inputs) {
    if (LogHeld() && IsSameFile(log_.file(), input)) {
      DropLog();
      return true;
    }
  }
  return false;
}

void ConsoleReporter::KeepLog() {
  if (!LogHeld()) return;
  log_held_ = false;
  // A log that cannot be emptied is dropped silently, as one that fails while it is written is.
  if (!EmptyOpenFile(log_.file())) {
    log_.Close();
    return;
  }
  log_.Write(held_);
  log_.Flush();
  std::string().swap(held_);
}

void ConsoleReporter::DropLog() {
  if (!log_.IsOpen()) return;
  log_.Close();
  if (log_created_) RemoveFile(log_path_);
  log_held_ = false;
  std::string().swap(held_);
}

// A log that fails while it is written is dropped silently, as one that cannot be opened is.
void ConsoleReporter::CloseLog() {
  KeepLog();
  log_.Close();
}

void ConsoleReporter::EchoText(std::string_view text) {
  if (!quiet_) {
    console_.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (console_flush_ == ConsoleFlush::kEveryEcho || (!text.empty() && text.back() == '\n'))
      console_.flush();
  }
  if (very_quiet_ || !log_.IsOpen()) return;
  if (log_held_) {
    held_.append(text);
    return;
  }
  log_.Write(text);
  // Line by line, so that the log can be followed while the run goes on.
  if (!text.empty() && text.back() == '\n') log_.Flush();
}

void ConsoleReporter::FatalError(std::string_view text) {
  Message() << "ERROR: " << text << "\n";
  EchoMessage();
  // The error file replaces whatever has its name, so it is never written in place of an input.
  const bool an_input = std::any_of(inputs_.begin(), inputs_.end(), [this](const std::string& input) {
    return IsSameFile(error_file_, input);
  });
  const bool logged =
      !an_input && WriteWholeFile(error_file_,
                                  AsctimeText(clock_.Now()) + "\n" + std::string(text) + "\n\n",
                                  Creation::kReplace) == WholeFileResult::kWritten;
  EchoText(logged
               ? "*** Error occurred, exiting.  (Logged to error file)\n"
               : "*** Error occurred, exiting.  (Unable to write error file)\n");
  throw RunAborted{};
}

}  // namespace zs
