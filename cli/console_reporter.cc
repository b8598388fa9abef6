#include "cli/console_reporter.h"

#include <utility>

#include "cli/whole_file.h"
#include "core/base/time_text.h"

namespace zs {

ConsoleReporter::ConsoleReporter(std::ostream& console, const Clock& clock, bool quiet,
                                 bool very_quiet, std::string error_file)
    : console_(console),
      clock_(clock),
      quiet_(quiet),
      very_quiet_(very_quiet),
      error_file_(std::move(error_file)) {}

bool ConsoleReporter::OpenLog(const std::string& path) {
  if (very_quiet_) return true;
  return log_.Create(path);
}

// A log that fails while it is written is dropped silently, as one that cannot be opened is.
void ConsoleReporter::CloseLog() { log_.Close(); }

void ConsoleReporter::EchoText(std::string_view text) {
  if (!quiet_) {
    console_.write(text.data(), static_cast<std::streamsize>(text.size()));
    console_.flush();
  }
  if (!very_quiet_) log_.Write(text);
}

void ConsoleReporter::FatalError(std::string_view text) {
  Message() << "ERROR: " << text << "\n";
  EchoMessage();
  WriteWholeFile(error_file_, AsctimeText(clock_.Now()) + "\n" + std::string(text) + "\n\n");
  EchoText("*** Error occurred, exiting.  (Logged to error file)\n");
  throw RunAborted{};
}

}  // namespace zs
