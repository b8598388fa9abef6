// The console program's command line: switches after "/" or "-", everything else ignored.
#pragma once

#include <string>
#include <vector>

namespace zs {

struct RunOptions {
  std::string SettingsFileName = "tallyhawk.ini";
  std::string LogFileName = "tallyhawk.log";
  std::string ZoneMapFileName = "zoneinfo.txt";
  bool Quiet = false;
  bool VeryQuiet = false;
  bool TemplateAllowed = true;
  // Threads the run works on: two read the databases in halves and gather the lists of the
  // next score ID while one is written. No switch sets it; the tests compare one with two.
  unsigned Threads = 2;
  // What the operator is told, before the run starts, of arguments that do nothing as they
  // stand: an argument that is no switch, an unknown switch, a switch without its file name.
  std::vector<std::string> ArgumentNotes;
};

// File names are held in 128-character fields; a longer one is refused, never cut.
inline constexpr size_t kMaxFileNameLength = 127;

// Reads the arguments after the program name. Unrecognised arguments are ignored, and noted.
RunOptions ParseCommandLine(const std::vector<std::string>& arguments);

// "--help" (or "-h", "-?", "/?", "-help") and "--version" answer on standard output and touch no
// file; the first one given counts.
enum class InfoRequest { kNone, kHelp, kVersion };
InfoRequest FindInfoRequest(const std::vector<std::string>& arguments);
std::string UsageText();

// The fatal error for a file name that does not fit, or empty when all fit.
std::string OverlongFileNameError(const RunOptions& options);

}  // namespace zs
