// Which score IDs a run processes, their output subdirectories, and the pass of one score ID.
#pragma once

#include <string>

#include "cli/run.h"

namespace zs {

// Fills run.ScoreIdList: the configured score ID, or every score ID of a score whose pilot is
// loaded.
void CollectScoreIds(Run& run);

// The subdirectory path of run.CurrentScoreID.
std::string LookUpZoneDirectory(Run& run);

// Makes the last level of `path` or ends the run.
void MakeSubdirectory(Run& run, const std::string& path);

// Makes the subdirectory of every score ID in run.ScoreIdList.
void CreateSubdirectories(Run& run);

// The header and passes of run.CurrentScoreID.
void ProcessScoreId(Run& run);

}  // namespace zs
