// What the console program's passes and writers share during a run: the settings, the loaded
// tables, the one ranked list, the score ID being processed and where its reports go.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/extract_settings.h"
#include "core/base/run_reporter.h"
#include "core/db/score_tables.h"
#include "core/reports/report_frame.h"
#include "core/stats/top_list.h"

namespace zs {

// A score record whose pilot is loaded: its place in tables.Scores and its pilot's place in
// tables.Pilots.
struct ScoreRef {
  uint32_t score;
  uint32_t pilot;
};

struct ConsoleState {
  ConsoleState(RunReporter& run_reporter, const Clock& run_clock)
      : reporter(run_reporter), clock(run_clock) {}

  // The score records of one score ID whose pilot is loaded, in ascending slot order: the passes
  // walk these instead of the whole score table, and records without a pilot count in none of
  // them. Worked out once, on first use after loading, with ScoreIdsWithPilots.
  std::span<const ScoreRef> ScoresOf(uint32_t score_id);
  // The score IDs of those records, ascending, and the dots that a scan of the score table
  // collecting them echoes (one whenever the share of slots passed reaches a new tenth on a
  // record with a pilot).
  const std::vector<uint32_t>& ScoreIdsWithPilots();
  uint64_t ScoreIdScanDots();

  // Who belongs to which squad, the same for every score ID: by a pilot's place in
  // tables.Pilots the place of its squad in tables.Squads (kNoSquad when that is not loaded), by
  // a squad's place its member count, and the multiples of ten that p = 50 × slot / Size() of
  // the pilots with a squad reaches, in ascending order, as a scan of the pilots shows them.
  struct SquadMembers {
    static constexpr uint32_t kNoSquad = ~uint32_t{0};
    std::vector<uint32_t> squad_of_pilot;
    std::vector<uint32_t> count;
    std::vector<uint64_t> dot_percents;
  };
  const SquadMembers& Members();

  // What the reports of the current score ID need of the run.
  console::ReportContext Report() const {
    return console::ReportContext{reporter, clock, settings, CurrentScoreID, SubdirectoryPath};
  }

  RunReporter& reporter;
  const Clock& clock;
  ExtractSettings settings;
  ScoreTables tables;
  TopList top_list;
  std::vector<uint32_t> ScoreIdList;  // ascending
  uint32_t CurrentScoreID = 0;
  std::string SubdirectoryPath;  // ends in "/"

 private:
  void GroupScores();

  bool members_counted_ = false;
  SquadMembers members_;
  bool scores_grouped_ = false;
  std::vector<ScoreRef> grouped_;      // by score ID, then slot
  std::vector<uint32_t> group_ids_;    // ascending
  std::vector<size_t> group_begin_;    // per group, and one past the last
  uint64_t score_id_scan_dots_ = 0;
};

}  // namespace zs
