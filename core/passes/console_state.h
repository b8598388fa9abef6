// What the console program's passes and writers share during a run: the settings, the loaded
// tables, the one ranked list, the score ID being processed and where its reports go.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/clock.h"
#include "core/base/extract_settings.h"
#include "core/base/run_reporter.h"
#include "core/db/score_tables.h"
#include "core/stats/top_list.h"

namespace zs {

struct ConsoleState {
  ConsoleState(RunReporter& run_reporter, const Clock& run_clock)
      : reporter(run_reporter), clock(run_clock) {}

  // The score records of one score ID in ascending slot order: each pass walks these instead of
  // the whole score table. Built on first use, after loading.
  const std::vector<const ScoreRecord*>& ScoresOf(uint32_t score_id);

  RunReporter& reporter;
  const Clock& clock;
  ExtractSettings settings;
  ScoreTables tables;
  TopList top_list;
  std::vector<uint32_t> ScoreIdList;  // ascending
  uint32_t CurrentScoreID = 0;
  std::string SubdirectoryPath;  // ends in "/"

 private:
  bool scores_grouped_ = false;
  std::unordered_map<uint32_t, std::vector<const ScoreRecord*>> scores_by_id_;
};

}  // namespace zs
