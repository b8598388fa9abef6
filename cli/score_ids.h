// Which score IDs a run processes, their output subdirectories, and the pass of one score ID.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "cli/zone_map.h"
#include "core/base/run_reporter.h"
#include "core/passes/console_state.h"
#include "core/passes/list_gatherer.h"
#include "core/reports/json_report.h"

namespace zs {

// A composed subdirectory path is held in a 128-character field.
inline constexpr size_t kMaxSubdirectoryPathLength = 127;

// Fills state.score_ids: the configured score ID, or every score ID of a score whose pilot is
// loaded.
void CollectScoreIds(ConsoleState& state);

// The subdirectory path of state.current_score_id by the zone map in `zone_map_file`, and its
// name in the map into `zone_name` when that is given.
std::string LookUpZoneDirectory(const std::string& zone_map_file, ZoneNameUse use,
                                ConsoleState& state,
                                std::optional<std::string>* zone_name = nullptr);

// Makes the last level of `path` or ends the run.
void MakeSubdirectory(RunReporter& reporter, const std::string& path, uint32_t score_id);

// Makes the subdirectory of every score ID in state.score_ids.
void CreateSubdirectories(const std::string& zone_map_file, ConsoleState& state);

// The header and passes of state.current_score_id, whose lists were gathered; with `json_run`,
// its JSON file too, naming `zone_name`.
void ProcessScoreId(ConsoleState& state, console::ScoreIdLists& lists,
                    const console::JsonRun* json_run = nullptr,
                    const std::optional<std::string>& zone_name = std::nullopt);

// The index page of the run: every score ID of state.score_ids with its name in the zone map
// in `zone_map_file`, and the reports written.
void WriteRunIndex(const std::string& zone_map_file, ConsoleState& state);

}  // namespace zs
