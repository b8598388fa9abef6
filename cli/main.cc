#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/platform.h"
#include "cli/run.h"
#include "core/base/clock.h"

int main(int argc, char** argv) {
  zs::OpenClosedStandardFiles();
  zs::IgnoreBrokenPipes();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The answer to --help and --version is the job: failing to write it is a failure.
  switch (zs::FindInfoRequest(arguments)) {
    case zs::InfoRequest::kHelp:
      std::cout << zs::UsageText() << std::flush;
      return std::cout ? 0 : 1;
    case zs::InfoRequest::kVersion:
      std::cout << "Tallyhawk v" << zs::kVersionMajor << "." << zs::kVersionMinor << " Build "
                << zs::BuildDate() << "\n"
                << std::flush;
      return std::cout ? 0 : 1;
    case zs::InfoRequest::kNone:
      break;
  }
  try {
    zs::SystemClock clock;
    zs::Run run(zs::ParseCommandLine(arguments), std::cout, clock, &std::cerr,
                zs::StandardOutputIsTerminal() ? zs::ConsoleFlush::kEveryEcho
                                               : zs::ConsoleFlush::kLineEnds);
    return run.Execute();
  } catch (const std::exception& error) {
    // Only where the run's own error handling could not get through (no memory even for the
    // error file): still an exit with the failure status, never an abort.
    std::cerr << "tallyhawk: " << error.what() << "\n";
    return 1;
  }
}
