// The console program's loaded databases, one for the whole run.
#pragma once

#include "core/db/id_table.h"
#include "core/db/records.h"
#include "core/db/score_groups.h"

namespace zs {

struct ScoreTables {
  IdTable<PilotRecord> Pilots{SizeRule::kHundredSlotSteps};  // keyed by UserID
  IdTable<SquadRecord> Squads{SizeRule::kHundredSlotSteps};  // keyed by SquadID
  ScoreGroups Scores;

  void Clear() {
    Pilots.Clear();
    Squads.Clear();
    Scores.Clear();
  }
};

}  // namespace zs
