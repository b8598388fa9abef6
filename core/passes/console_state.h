// What the console program's passes and writers share during a run: the settings, the loaded
// tables, the one ranked list, the score ID being processed and where its reports go.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/large_allocator.h"
#include "core/base/extract_settings.h"
#include "core/base/run_reporter.h"
#include "core/db/score_tables.h"
#include "core/reports/report_frame.h"
#include "core/stats/top_list.h"

namespace zs {

struct ConsoleState {
  ConsoleState(RunReporter& run_reporter, const Clock& run_clock)
      : reporter(run_reporter), clock(run_clock) {}

  // The score records of one score ID, in ascending record number; the passes walk these
  // instead of the whole score table, and records whose pilot is not loaded count in none of
  // them.
  std::span<const ScoreRecord> ScoresOf(uint32_t score_id) { return tables.Scores.Of(score_id); }
  // The place in tables.Pilots of a record's pilot, or IdTable's kNotFound.
  size_t PilotPlace(const ScoreRecord& score) { return PilotPlaces().Find(score.UserID); }
  const IdPlaces<PilotRecord>& PilotPlaces();
  // The score IDs with a record whose pilot is loaded, ascending, and the dots that a scan of
  // the score table collecting them echoes (one whenever the share of slots passed reaches a new
  // tenth on such a record). Worked out once, on first use after loading.
  const std::vector<uint32_t>& ScoreIdsWithPilots();
  uint64_t ScoreIdScanDots();

  // Who belongs to which squad, the same for every score ID: by a pilot's place in
  // tables.Pilots the place of its squad in tables.Squads (kNoSquad when that is not loaded), by
  // a squad's place its member count, and the multiples of ten that p = 50 × slot / Size() of
  // the pilots with a squad reaches, in ascending order, as a scan of the pilots shows them.
  struct SquadMembers {
    static constexpr uint32_t kNoSquad = ~uint32_t{0};
    LargeVector<uint32_t> squad_of_pilot;
    std::vector<uint32_t> count;
    std::vector<uint64_t> dot_percents;
  };
  const SquadMembers& Members() { return members_counted_ ? members_ : CountMembers(); }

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
  std::string SubdirectoryPath;  // ends in the path separator

 private:
  void FindScoreIds();
  const SquadMembers& CountMembers();

  bool members_counted_ = false;
  SquadMembers members_;
  std::unique_ptr<IdPlaces<PilotRecord>> pilot_places_;
  bool score_ids_found_ = false;
  std::vector<uint32_t> score_ids_with_pilots_;
  uint64_t score_id_scan_dots_ = 0;
};

}  // namespace zs
