// Runs a built program as a user would: in a given directory, with the clock frozen by faketime.
#pragma once

#include <string>
#include <vector>

namespace zs::testing {

struct ProgramResult {
  int status = -1;     // exit status, or -1 when the program did not exit normally
  std::string output;  // everything written to standard output
};

struct ProgramRun {
  std::string program;             // path of the executable
  std::vector<std::string> args;   // arguments after the program name
  std::string directory;           // working directory
  std::string frozen_time;         // e.g. "2001-07-01 14:05:09"; empty: the real clock
  std::string tz = "UTC";
};

ProgramResult RunProgram(const ProgramRun& run);

// Path of the built tallyhawk, set by the build.
std::string TallyhawkPath();

// Path of the built headless driver of the dialog program, set by the build.
std::string RankmereRunPath();

}  // namespace zs::testing
