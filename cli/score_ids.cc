#include "cli/score_ids.h"

#include <set>

#include "cli/platform.h"
#include "cli/zone_map.h"
#include "core/stats/pilot_pass.h"
#include "core/stats/squad_pass.h"

namespace zs {

void CollectScoreIds(Run& run) {
  RunReporter& reporter = run.reporter;
  run.ScoreIdList.clear();
  if (run.settings.General.ScoreID != 0) {
    reporter.EchoText("Processing single scoreID\n");
    run.ScoreIdList.push_back(run.settings.General.ScoreID);
    return;
  }
  reporter.EchoText("Sorting all scoreID's .");
  std::set<uint32_t> found;
  const uint64_t size = run.tables.Scores.Size();
  uint64_t last_percent = 0;
  for (auto [slot, score] : run.tables.Scores) {
    if (run.tables.Pilots.Get(score.UserID) == nullptr) continue;
    found.insert(score.ScoreID);
    const uint64_t percent = uint64_t{slot} * 100 / size;
    if (percent != last_percent && percent % 10 == 0) {
      reporter.EchoText(".");
      last_percent = percent;
    }
  }
  run.ScoreIdList.assign(found.begin(), found.end());
  reporter.Message() << " Done, found " << run.ScoreIdList.size() << " scoreID's\n";
  reporter.EchoMessage();
}

std::string LookUpZoneDirectory(Run& run) {
  return LookUpZoneDirectory(run.options.ZoneMapFileName, run.settings.Output.Directory,
                             run.CurrentScoreID, run.reporter);
}

void MakeSubdirectory(Run& run, const std::string& path) {
  const MakeDirectoryResult result = MakeDirectoryLevel(path);
  if (result == MakeDirectoryResult::kPathNotFound)
    run.reporter.FatalError("Invalid path to subdirectory");
  if (result == MakeDirectoryResult::kOtherFailure)
    run.reporter.FatalError("Unspecified error creating subdirectory");
}

void CreateSubdirectories(Run& run) {
  for (uint32_t score_id : run.ScoreIdList) {
    run.CurrentScoreID = score_id;
    const std::string path = LookUpZoneDirectory(run);
    // A cut path would write somewhere nobody asked for.
    if (path.size() > kMaxSubdirectoryPathLength) {
      run.reporter.Message() << "Subdirectory path of score ID " << score_id
                             << " is too long, exiting";
      run.reporter.FatalError(run.reporter.TakeMessage());
    }
    MakeSubdirectory(run, path);
  }
}

void ProcessScoreId(Run& run) {
  RunReporter& reporter = run.reporter;
  reporter.EchoText("--------------------------\n");
  reporter.Message() << "SCORE ID " << run.CurrentScoreID << "\n";
  reporter.EchoMessage();
  reporter.EchoText("--------------------------\n");
  if (run.tables.Pilots.Size() > 0 && run.settings.AnyPilotList()) console::RunPilotPass(run);
  reporter.EchoText("\n");
  if (run.tables.Squads.Size() > 0 && run.settings.AnySquadList()) console::RunSquadPass(run);
  reporter.EchoText("\n");
}

}  // namespace zs
