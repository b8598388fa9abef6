#include "cli/run.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "cli/exclusions.h"
#include "cli/platform.h"
#include "cli/score_ids.h"
#include "cli/settings_file.h"
#include "core/base/charset.h"
#include "core/base/platform.h"
#include "core/base/shown_text.h"
#include "core/db/database_loader.h"
#include "core/passes/list_gatherer.h"
#include "core/passes/score_tally.h"
#include "core/passes/usage_pass.h"

namespace zs {

std::string BuildDate() { return __DATE__; }

namespace {

// How many names of `table` are not well-formed UTF-8, and the ID of the first.
template <typename Record>
std::pair<size_t, uint32_t> NamesNotUtf8(const IdTable<Record>& table) {
  size_t count = 0;
  uint32_t first = 0;
  for (size_t i = 0; i < table.Count(); ++i) {
    if (IsValidUtf8(table.At(i).Name.view())) continue;
    if (count++ == 0) first = table.IdAt(i);
  }
  return {count, first};
}

// Pages that declare UTF-8 show 8-bit names garbled: worth a word before they are published.
void NoteNamesNotUtf8(const ConsoleState& state) {
  const std::string& charset = state.settings.Output.Charset;
  if (charset.empty() || !NameCharset(charset).utf8()) return;
  const auto [pilots, first_pilot] = NamesNotUtf8(state.tables.Pilots);
  const auto [squads, first_squad] = NamesNotUtf8(state.tables.Squads);
  if (pilots == 0 && squads == 0) return;
  std::string what = "Charset=" + charset + ", but ";
  if (pilots > 0) {
    what += std::to_string(pilots) + " pilot name" + (pilots == 1 ? "" : "s") + " (the first of UserID " +
            std::to_string(first_pilot) + ")";
  }
  if (pilots > 0 && squads > 0) what += " and ";
  if (squads > 0) {
    what += std::to_string(squads) + " squad name" + (squads == 1 ? "" : "s") +
            " (the first of SquadID " + std::to_string(first_squad) + ")";
  }
  what += std::string(pilots + squads == 1 ? " is" : " are") +
          " not UTF-8 and will show garbled; set Charset to the zone's 8-bit character set, such "
          "as windows-1252";
  state.reporter.Diagnose(what);
}

}  // namespace

Run::Run(RunOptions run_options, std::ostream& console, const Clock& run_clock,
         std::ostream* diagnostics, ConsoleFlush console_flush)
    : options_(std::move(run_options)),
      reporter_(console, run_clock, options_.Quiet, options_.VeryQuiet, "tallyhawk.err",
                diagnostics, console_flush),
      state_(reporter_, run_clock) {}

int Run::Execute() {
  try {
    try {
      for (const std::string& note : options_.ArgumentNotes) reporter_.Diagnose(note);
      const std::string overlong = OverlongFileNameError(options_);
      if (!overlong.empty()) {
        for (const std::string* name :
             {&options_.SettingsFileName, &options_.LogFileName, &options_.ZoneMapFileName}) {
          if (name->size() > kMaxFileNameLength)
            reporter_.Diagnose(*name + ": the file name is longer than 127 characters");
        }
        reporter_.FatalError(overlong);
      }
      StartRun();
      RunSteps();
    } catch (const std::bad_alloc&) {
      // Wherever memory ran out; what the run holds is released before the error is reported.
      state_.tables.Clear();
      state_.scores = ZoneScores();
      state_.top_list.ClearTopList();
      reporter_.Diagnose("not enough memory for the run");
      reporter_.FatalError("Not enough memory, exiting");
    } catch (const std::exception& error) {
      // Nothing else is expected to fail this way; if it does, the run still ends as any
      // failing run does, with its error file, rather than by an abort.
      state_.tables.Clear();
      state_.scores = ZoneScores();
      state_.top_list.ClearTopList();
      reporter_.Diagnose(std::string("the run failed: ") + error.what());
      reporter_.FatalError("Unexpected failure, exiting");
    }
  } catch (const RunAborted&) {
    EndRun();
    return 1;
  }
  EndRun();
  return 0;
}

void Run::WarnNoLog() {
  reporter_.Message() << "WARNING:  Unable to open log file '" << options_.LogFileName
                      << "', no log will be kept\n";
  reporter_.EchoMessage();
}

void Run::NoteInputs(const std::vector<std::string>& inputs) {
  if (reporter_.AddInputs(inputs)) WarnNoLog();
}

void Run::SettleLog() {
  const ExtractSettings::GeneralSection& general = state_.settings.General;
  NoteInputs({general.DatUser, general.DatSquad, general.DatScore});
  reporter_.KeepLog();
}

void Run::NoteMissingDirectory() {
  const std::string& directory = state_.settings.Output.Directory;
  if (directory.empty() || IsFolder(directory)) return;
  const std::string folder = FolderOfRelativePath(directory);
  reporter_.Diagnose(Shown(options_.SettingsFileName) + ": the output folder '" + Shown(directory) +
                     "' (Directory) does not exist" +
                     (folder.empty() ? "" : " in " + Shown(folder)) +
                     "; no report can be written to it");
}

void Run::StartRun() {
  reporter_.ClearMessage();
  if (!reporter_.OpenLog(options_.LogFileName)) WarnNoLog();
  // The log never replaces one of the run's inputs; the databases are known once the settings
  // are.
  NoteInputs({options_.SettingsFileName, options_.ZoneMapFileName});
  reporter_.Message() << "Tallyhawk v" << kVersionMajor << "." << kVersionMinor << " Build "
                      << BuildDate() << "\n";
  reporter_.EchoMessage();
  reporter_.EchoText("A command-line score extractor for Subspace, by Quillvane\n\n");
  state_.settings = LoadSettings(options_.SettingsFileName, options_.TemplateAllowed, reporter_);
  NoteMissingDirectory();
  SettleLog();
  state_.tables.Clear();
  state_.scores = ZoneScores();
  // Only for its side effect: a missing map file is created from its template at every start.
  state_.current_score_id = state_.settings.General.ScoreID;
  LookUpZoneDirectory(options_.ZoneMapFileName, ZoneNameUse::kNotAPath, state_);
}

void Run::RunSteps() {
  LoadUsersAndSquads(state_.settings, state_.tables, reporter_, options_.Threads > 1);
  state_.SettleZone(console::SquadPassRuns(state_), options_.Threads > 1);
  NoteNamesNotUtf8(state_);
  if (!state_.settings.Output.Exclude.empty()) {
    state_.excluded_pilots =
        ReadExclusions(state_.settings.Output.Exclude, state_.tables.Pilots, reporter_);
  }
  console::ReadAndTallyScores(state_, options_.Threads > 1);
  reporter_.EchoText("\n");
  CollectScoreIds(state_);
  if (!state_.settings.Output.Directory.empty()) {
    reporter_.Message() << "Using output directory " << state_.settings.Output.Directory << "\n";
    reporter_.EchoMessage();
  }
  if (!state_.settings.Output.StyleSheet.empty()) {
    reporter_.Message() << "Style sheet defined: " << state_.settings.Output.StyleSheet << "\n";
    reporter_.EchoMessage();
  }
  if (state_.settings.Output.UseSubDir) {
    reporter_.EchoText("Using subdirectories\n");
    CreateSubdirectories(options_.ZoneMapFileName, state_);
  }
  reporter_.EchoText("\n");
  std::optional<console::JsonRun> json_run;
  if (state_.settings.Output.JSON) json_run = MakeJsonRun();
  {
    // The next score ID's lists are gathered while this one's reports are written.
    console::ListGatherer gatherer(state_, state_.score_ids, options_.Threads > 1);
    std::optional<std::string> zone_name;
    for (uint32_t score_id : state_.score_ids) {
      state_.current_score_id = score_id;
      state_.subdirectory_path = LookUpZoneDirectory(
          options_.ZoneMapFileName,
          state_.settings.Output.UseSubDir ? ZoneNameUse::kPath : ZoneNameUse::kNotAPath, state_,
          &zone_name);
      console::ScoreIdLists lists = gatherer.Take();
      ProcessScoreId(state_, lists, json_run ? &*json_run : nullptr, zone_name);
      gatherer.Recycle(std::move(lists));
    }
  }
  if (state_.tables.Pilots.Size() > 0 && state_.settings.AnyUsageFigure())
    console::RunUsagePass(state_);
  const ExtractSettings::OutputSection& output = state_.settings.Output;
  if (output.Index) {
    WriteRunIndex(options_.ZoneMapFileName, state_);
  } else if (output.Title != ExtractSettings::OutputSection().Title) {
    reporter_.Diagnose(options_.SettingsFileName +
                       ": Title is set but Index is off; no index page is written");
  }
  reporter_.EchoText("\nScore extraction complete.\n\n");
}

console::JsonRun Run::MakeJsonRun() {
  console::JsonRun run;
  run.version = std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor);
  // A label it does not know was named and replaced by the default as the settings were read.
  run.names = NameCharset(state_.settings.Output.NameCharset);
  // The usage figures are the zone's, the same in every file; worked out ahead of the usage
  // pass, which comes after the last score ID.
  if (state_.tables.Pilots.Size() > 0 && state_.settings.AnyUsageFigure())
    run.usage = console::TallyUsageFigures(state_);
  return run;
}

void Run::EndRun() {
  SettleLog();
  state_.tables.Clear();
  state_.scores = ZoneScores();
  state_.score_ids.clear();
  state_.excluded_pilots.clear();
  state_.top_list.ClearTopList();
  reporter_.CloseLog();
  reporter_.FlushConsole();
}

}  // namespace zs
