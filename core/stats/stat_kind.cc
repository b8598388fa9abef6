/*
 * Finds the naming part of any statistic's row by first choosing its subject's table.
 */
#include "core/stats/stat_kind.h"

#include "core/stats/pilot_stats.h"
#include "core/stats/squad_stats.h"

namespace zs {

const StatInfo& Stat(StatKind kind) {
  return SubjectOf(kind) == StatSubject::kPilot ? PilotStatOf(kind).info
                                                : SquadStatOf(kind).info;
}

}  // namespace zs
