// The zone's usage figures over every score ID, and the rules that decide what a usage pass
// scans and how each score record adds to the figures.
#pragma once

#include <cstdint>

#include "core/base/extract_settings.h"
#include "core/db/records.h"

namespace zs {

struct UsageFigures {
  uint64_t AllPlayers = 0;
  uint64_t ActivePlayers = 0;
  uint64_t NewPlayers = 0;
  uint64_t AllSquads = 0;
  uint64_t AllKills = 0;  // 64-bit: a large zone's kills pass 2^32
  double AllKillPoints = 0;
  double AllFlagPoints = 0;
  int64_t Since = 0;    // start of the period of active and new players
  int64_t RunTime = 0;  // the console program's clock reading at the start of the pass
};

// Whether the enabled figures need a scan of the pilots, or of the score records.
bool WantsPilotScan(const ExtractSettings& settings);
bool WantsScoreScan(const ExtractSettings& settings);

// The score records' share of the figures, summed in integers so that the sums are exact and
// do not depend on the order the records come in.
class ScoreSums {
 public:
  void Add(const ScoreRecord& score) {
    kills_ += score.Kills;
    kill_points_ += score.KillPoints;
    flag_points_ += score.FlagPoints;
  }
  void Add(const ScoreTotals& totals) {
    kills_ += totals.kills;
    kill_points_ += totals.kill_points;
    flag_points_ += totals.flag_points;
  }
  // Adds the sums of other records.
  void Merge(const ScoreSums& other) {
    kills_ += other.kills_;
    kill_points_ += other.kill_points_;
    flag_points_ += other.flag_points_;
  }
  void AddTo(UsageFigures& figures) const;

 private:
  uint64_t kills_ = 0;
  uint64_t kill_points_ = 0;
  uint64_t flag_points_ = 0;
};

// The console program's period start: now − days × 86400, held within 0 .. 2^32 − 1.
int64_t ConsoleSince(int64_t now, int32_t last_days);

}  // namespace zs
