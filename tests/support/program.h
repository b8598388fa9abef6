// Runs a built program as a user would: in a given directory, with the clock frozen by faketime.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zs::testing {

struct ProgramResult {
  int status = -1;     // exit status, or -1 when the program did not exit normally
  bool stopped = false;  // it was given the stop signal before it ended
  bool timed_out = false;
  // Everything written to standard output; on Windows, whose console lines end in CR LF, with
  // CR LF read as LF.
  std::string output;
  std::string errors;  // everything written to standard error (a sanitizer's report, say)
};

// Where the program's standard output goes.
enum class OutputTo {
  kPipe,        // read into ProgramResult::output
  kClosedPipe,  // a pipe whose reading end is closed before the program starts
  kNothing,     // descriptor 1 closed
  kFullDevice,  // /dev/full
};

// The signal that ends a program at once (SIGKILL); on Windows, where the runner can give no
// other, it terminates the program.
inline constexpr int kKillSignal = 9;

struct ProgramRun {
  std::string program;             // path of the executable
  std::vector<std::string> args;   // arguments after the program name
  std::string directory;           // working directory
  std::string frozen_time;         // e.g. "2001-07-01 14:05:09"; empty: the real clock
  std::string tz = "UTC";
  OutputTo output = OutputTo::kPipe;
  int timeout_seconds = 60;        // then the program is killed and timed_out set
  bool as_ordinary_user = false;   // run as "nobody" when the tests run as root
  size_t address_space_limit = 0;  // bytes; 0: none
  // No file grows past this many bytes: a write beyond fails (EFBIG) as on a full disk. 0: none.
  uint64_t file_size_limit = 0;
  // At most this many processes and threads; 0: none. The program runs as a user ID of its own
  // then (which needs root), so that no other process counts against the limit, and it can
  // only reach what anybody may.
  uint64_t process_limit = 0;
  // The program (with whatever it started) gets `stop_signal` this long after its start; 0:
  // never. Its result then has `status` -1. Such a program runs on the real clock:
  // frozen_time must be empty, since faketime, stopped with it, would leave its shared memory
  // behind for a later faketime of the same process ID to trip over.
  int stop_after_milliseconds = 0;
  int stop_signal = kKillSignal;
};

// Why this system cannot start `run` as it asks, or empty when it can. Windows has no other
// users, resource limits, signals but killing, full device or closed pipe to give a program, and
// a frozen clock only where faketime reaches (under Wine). RunProgram refuses such a run with
// std::invalid_argument, so a test that does not ask fails instead of passing.
std::string WhyRunIsImpossible(const ProgramRun& run);

// Skips the test when `run` cannot be started here, with the reason.
#define ZS_SKIP_UNLESS_POSSIBLE(run)                                              \
  if (const std::string why = ::zs::testing::WhyRunIsImpossible(run); !why.empty()) \
  GTEST_SKIP() << why

// Whether RunProgram can give a program an ordinary user's permissions: true when the tests do
// not run as root, or run as root and can switch to "nobody".
bool CanRunAsOrdinaryUser();

ProgramResult RunProgram(const ProgramRun& run);

// Path of the built tallyhawk, set by the build.
std::string TallyhawkPath();

// Path of the built headless driver of the dialog program, set by the build.
std::string RankmereRunPath();

// Path of the built sample zone maker, set by the build.
std::string ZonegenPath();

}  // namespace zs::testing
