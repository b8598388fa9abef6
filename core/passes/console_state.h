// What the console program's passes and writers share during a run: the settings, the loaded
// tables, the one ranked list, the score ID being processed and where its reports go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/large_allocator.h"
#include "core/base/extract_settings.h"
#include "core/base/run_reporter.h"
#include "core/db/score_tables.h"
#include "core/passes/zone_scores.h"
#include "core/reports/report_frame.h"
#include "core/stats/top_list.h"

namespace zs {

struct ConsoleState {
  ConsoleState(RunReporter& run_reporter, const Clock& run_clock)
      : reporter(run_reporter), clock(run_clock) {}

  // Settles the loaded tables and works out what every pass looks up in them: the pilots'
  // places and, when `with_members`, who belongs to which squad. Called once the users and
  // squads are loaded, before anything reads the accessors below, which from then on only
  // read: threads may share them.
  void SettleZone(bool with_members);
  const IdPlaces<PilotRecord>& PilotPlaces() const { return *pilot_places_; }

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
  const SquadMembers& Members() const { return members_; }

  // What the reports of the current score ID need of the run.
  console::ReportContext Report() {
    return console::ReportContext{reporter, clock, settings, current_score_id, subdirectory_path,
                                  &written_reports};
  }
  // The same for the reports of the whole run, which belong to no score ID.
  console::ReportContext RunReport() {
    console::ReportContext report = Report();
    report.whole_run = true;
    return report;
  }

  RunReporter& reporter;
  const Clock& clock;
  ExtractSettings settings;
  ScoreTables tables;
  // What the score records came to (see score_tally.h).
  ZoneScores scores;
  TopList top_list;
  // By a pilot's place in tables.Pilots, 1 for a pilot left out of every pilot list; empty when
  // none is.
  std::vector<unsigned char> excluded_pilots;
  std::vector<uint32_t> score_ids;  // ascending
  uint32_t current_score_id = 0;
  std::string subdirectory_path;  // ends in the path separator
  // Every report written so far, in the order they were completed.
  std::vector<console::WrittenReport> written_reports;

 private:
  void CountMembers();

  SquadMembers members_;
  std::unique_ptr<IdPlaces<PilotRecord>> pilot_places_;
};

}  // namespace zs
