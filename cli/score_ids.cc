/*
 * Settles which score IDs a run covers and takes each one through its folder, its reports and its
 * entry in the index page. CollectScoreIds comes first, since the folder loop and the index walk
 * the list it leaves in state.score_ids. The steps for one ID read state.current_score_id instead
 * of taking the ID as an argument, so it must be set before a zone lookup or ProcessScoreId. A
 * folder that cannot be made ends the run, while an ID without an entry in the map is still listed
 * in the index, without a name.
 */
#include "cli/score_ids.h"

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/platform.h"
#include "cli/whole_file.h"
#include "cli/zone_map.h"
#include "core/base/platform.h"
#include "core/reports/index_page.h"

namespace zs {

void CollectScoreIds(ConsoleState& state) {
  RunReporter& reporter = state.reporter;
  state.score_ids.clear();
  // 0 stands for all score IDs. Another number is taken even when no score holds it, and the run
  // goes on with empty lists.
  if (state.settings.General.ScoreID != 0) {
    reporter.EchoText("Processing single scoreID\n");
    state.score_ids.push_back(state.settings.General.ScoreID);
    if (state.scores.Find(state.settings.General.ScoreID) == nullptr) {
      reporter.Diagnose(state.settings.General.DatScore + ": no score record holds ScoreID " +
                        std::to_string(state.settings.General.ScoreID) +
                        "; its lists will be empty");
    }
    return;
  }
  reporter.EchoText("Sorting all scoreID's .");
  reporter.EchoText(std::string(state.scores.scan_tenths.Count(), '.'));
  state.score_ids = state.scores.IdsWithPilots();
  reporter.Message() << " Done, found " << state.score_ids.size() << " scoreID's\n";
  reporter.EchoMessage();
}

std::string LookUpZoneDirectory(const std::string& zone_map_file, ZoneNameUse use,
                                ConsoleState& state, std::optional<std::string>* zone_name) {
  return LookUpZoneDirectory(zone_map_file, state.settings.Output.Directory, state.current_score_id,
                             use, state.reporter, zone_name);
}

void MakeSubdirectory(RunReporter& reporter, const std::string& path, uint32_t score_id) {
  const FileError made = MakeDirectoryLevel(path);
  // A folder left by an earlier run passes here, as MakeDirectoryLevel counts an existing one as
  // made.
  if (made.ok()) return;
  reporter.Diagnose(path + ": cannot make the folder of score ID " + std::to_string(score_id) +
                    ": " + made.Text());
  reporter.FatalError(IsPathNotFound(made) ? "Invalid path to subdirectory"
                                           : "Unspecified error creating subdirectory");
}

void CreateSubdirectories(const std::string& zone_map_file, ConsoleState& state) {
  for (uint32_t score_id : state.score_ids) {
    state.current_score_id = score_id;
    // The lookup goes by state.current_score_id, set just above. The limit is on the whole path:
    // 127 characters pass and 128 end the run, with the folders of earlier score IDs already made.
    const std::string path = LookUpZoneDirectory(zone_map_file, ZoneNameUse::kPath, state);
    // A cut path would write somewhere nobody asked for.
    if (path.size() > kMaxSubdirectoryPathLength) {
      state.reporter.Diagnose(path + ": the folder path of score ID " + std::to_string(score_id) +
                              " is longer than 127 characters");
      state.reporter.Message() << "Subdirectory path of score ID " << score_id
                               << " is too long, exiting";
      state.reporter.FatalError(state.reporter.TakeMessage());
    }
    MakeSubdirectory(state.reporter, path, score_id);
  }
}

void ProcessScoreId(ConsoleState& state, console::ScoreIdLists& lists,
                    const console::JsonRun* json_run,
                    const std::optional<std::string>& zone_name) {
  RunReporter& reporter = state.reporter;
  reporter.EchoText("--------------------------\n");
  reporter.Message() << "SCORE ID " << state.current_score_id << "\n";
  reporter.EchoMessage();
  reporter.EchoText("--------------------------\n");
  std::optional<console::JsonReport> json;
  if (json_run != nullptr) json.emplace().Begin(state.Report(), *json_run, zone_name);
  // Points into json, so it holds until the end of the method; null when the run writes no JSON.
  console::JsonReport* to_json = json ? &*json : nullptr;
  if (lists.pilots) console::RunPilotPass(state, *lists.pilots, to_json);
  reporter.EchoText("\n");
  if (lists.squads) console::RunSquadPass(state, *lists.squads, to_json);
  reporter.EchoText("\n");
  if (json) {
    json->End(state.Report());
    reporter.EchoText("\n");
  }
}

void WriteRunIndex(const std::string& zone_map_file, ConsoleState& state) {
  // The map's lines that are no entry were named when the score IDs' folders were looked up.
  std::string map;
  // Read once for all score IDs. When this fails the index is still written, without names.
  const bool have_map = ReadWholeFile(zone_map_file, map) == ReadResult::kRead;
  std::vector<console::IndexScoreId> score_ids;
  score_ids.reserve(state.score_ids.size());
  for (uint32_t score_id : state.score_ids) {
    console::IndexScoreId id{score_id, std::nullopt};
    if (have_map) {
      // A fresh stream for each score ID, so that every search starts at the top of the map.
      std::istringstream in(map);
      if (std::optional<ZoneEntry> entry = FindZoneDirectory(in, score_id))
        id.name = std::move(entry->name);
    }
    score_ids.push_back(std::move(id));
  }
  console::WriteIndexPage(state.RunReport(), score_ids, state.written_reports);
}

}  // namespace zs
