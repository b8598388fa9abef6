#include "cli/run.h"

#include <utility>

#include "cli/score_ids.h"
#include "cli/settings_file.h"
#include "core/db/database_loader.h"
#include "core/stats/usage.h"

namespace zs {

std::string BuildDate() { return __DATE__; }

Run::Run(RunOptions run_options, std::ostream& console, const Clock& run_clock)
    : ConsoleOutput{ConsoleReporter(console, run_clock, run_options.Quiet, run_options.VeryQuiet)},
      ConsoleState(console_reporter, run_clock),
      options(std::move(run_options)) {}

int Run::Execute() {
  try {
    const std::string overlong = OverlongFileNameError(options);
    if (!overlong.empty()) reporter.FatalError(overlong);
    StartRun();
    RunSteps();
  } catch (const RunAborted&) {
    EndRun();
    return 1;
  }
  EndRun();
  return 0;
}

void Run::StartRun() {
  reporter.ClearMessage();
  if (!console_reporter.OpenLog(options.LogFileName)) {
    reporter.Message() << "WARNING:  Unable to open log file '" << options.LogFileName
                       << "', no log will be kept\n";
    reporter.EchoMessage();
  }
  reporter.Message() << "Tallyhawk v" << kVersionMajor << "." << kVersionMinor << " Build "
                     << BuildDate() << "\n";
  reporter.EchoMessage();
  reporter.EchoText("A command-line score extractor for Subspace, by Quillvane\n\n");
  settings = LoadSettings(options.SettingsFileName, options.TemplateAllowed, reporter);
  tables.Clear();
  // Only for its side effect: a missing map file is created from its template at every start.
  CurrentScoreID = settings.General.ScoreID;
  LookUpZoneDirectory(*this);
}

void Run::RunSteps() {
  LoadDatabases(settings, tables, reporter);
  reporter.EchoText("\n");
  CollectScoreIds(*this);
  if (!settings.Output.Directory.empty()) {
    reporter.Message() << "Using output directory " << settings.Output.Directory << "\n";
    reporter.EchoMessage();
  }
  if (!settings.Output.StyleSheet.empty()) {
    reporter.Message() << "Style sheet defined: " << settings.Output.StyleSheet << "\n";
    reporter.EchoMessage();
  }
  if (settings.Output.UseSubDir) {
    reporter.EchoText("Using subdirectories\n");
    CreateSubdirectories(*this);
  }
  reporter.EchoText("\n");
  for (uint32_t score_id : ScoreIdList) {
    CurrentScoreID = score_id;
    SubdirectoryPath = LookUpZoneDirectory(*this);
    ProcessScoreId(*this);
  }
  if (tables.Pilots.Size() > 0 && settings.AnyUsageFigure()) console::RunUsagePass(*this);
  reporter.EchoText("\nScore extraction complete.\n\n");
}

void Run::EndRun() {
  tables.Clear();
  ScoreIdList.clear();
  top_list.ClearTopList();
  console_reporter.CloseLog();
}

}  // namespace zs
