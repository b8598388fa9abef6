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

// The run's reporter, clock, settings and report targets are its console::ReportRun part.
struct ConsoleState : console::ReportRun {
  ConsoleState(RunReporter& run_reporter, const Clock& run_clock)
      : console::ReportRun(run_reporter, run_clock) {}

  // Settles the loaded tables and works out what every pass looks up in them: the pilots'
  // places and, when `with_members`, who belongs to which squad. Called once the users and
  // squads are loaded, before anything reads the accessors below, which from then on only
  // read: threads may share them. With `two_threads`, the members of a large zone are counted
  // on this thread and a thread of its own.
  void SettleZone(bool with_members, bool two_threads = false);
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

  ScoreTables tables;
  // What the score records came to (see score_tally.h).
  ZoneScores scores;
  TopList top_list;
  // By a pilot's place in tables.Pilots, 1 for a pilot left out of every pilot list; empty when
  // none is.
  std::vector<unsigned char> excluded_pilots;
  std::vector<uint32_t> score_ids;  // ascending

 private:
  void CountMembers(bool two_threads);

  SquadMembers members_;
  std::unique_ptr<IdPlaces<PilotRecord>> pilot_places_;
};

}  // namespace zs
