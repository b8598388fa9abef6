#include "core/stats/squad_stats.h"

#include <cinttypes>
#include <cmath>

#include "core/base/string_printf.h"

namespace zs {
namespace {

using squad_stats_detail::Points;

bool ClearsBounds(const SquadRecord& s, SquadBounds bounds) {
  return s.MemberCount > bounds.min_members && s.TotalKills > bounds.min_kills;
}

std::string Unsigned(uint64_t value) { return std::to_string(value); }

}  // namespace

double DialogSquadValue(StatKind kind, const SquadRecord& s) {
  const double value = ConsoleSquadValue(kind, s);
  return kind == StatKind::SquadRating ? std::trunc(value) : value;
}

bool IsDialogSquadCandidate(StatKind kind, const SquadRecord& s, SquadBounds bounds) {
  switch (kind) {
    case StatKind::SquadTotalPoints:
      return Points(s) > 0;
    case StatKind::SquadWins:
      return s.TotalKills >= 1;
    case StatKind::SquadLosses:
      return s.TotalDeaths >= 1;
    case StatKind::SquadMembers:
      return s.MemberCount >= 1;
    case StatKind::SquadAvgPoints:
      return ClearsBounds(s, bounds) && Points(s) / s.MemberCount > 0;
    case StatKind::SquadAvgKill:
    case StatKind::SquadRatio:
    case StatKind::SquadRating:
      return ClearsBounds(s, bounds);
    // Pilot statistics are not a squad's.
    case StatKind::PilotTotalPoints:
    case StatKind::PilotKillPoints:
    case StatKind::PilotFlagPoints:
    case StatKind::PilotAvgKill:
    case StatKind::PilotWins:
    case StatKind::PilotLosses:
    case StatKind::PilotRatio:
    case StatKind::PilotRating:
      return ClearsBounds(s, bounds);
  }
  return ClearsBounds(s, bounds);
}

void ComposeConsoleSquadText(StatKind kind, const SquadRecord& s, double value,
                             MessageBuffer& message) {
  int digits = 0;
  switch (kind) {
    case StatKind::SquadAvgPoints:
      digits = 2;
      break;
    case StatKind::SquadAvgKill:
      digits = 1;
      break;
    case StatKind::SquadRatio:
      if (s.TotalDeaths == 0) {
        message << "--- (" << s.TotalKills << "/" << s.TotalDeaths << ")";
        return;
      }
      digits = 3;
      break;
    case StatKind::SquadTotalPoints:
    case StatKind::SquadWins:
    case StatKind::SquadLosses:
    case StatKind::SquadRating:
    case StatKind::SquadMembers:
      break;
    // Pilot statistics are not a squad's.
    case StatKind::PilotTotalPoints:
    case StatKind::PilotKillPoints:
    case StatKind::PilotFlagPoints:
    case StatKind::PilotAvgKill:
    case StatKind::PilotWins:
    case StatKind::PilotLosses:
    case StatKind::PilotRatio:
    case StatKind::PilotRating:
      break;
  }
  message.SetDigits(digits);
  message << value;
  message.SetDigits(0);
}

std::string DialogSquadText(StatKind kind, const SquadRecord& s, double value) {
  switch (kind) {
    case StatKind::SquadTotalPoints:
      return StringPrintf("%.0lf", value);
    case StatKind::SquadAvgPoints:
    case StatKind::SquadAvgKill:
      return StringPrintf("%.2lf", value);
    case StatKind::SquadWins:
      return Unsigned(s.TotalKills);
    case StatKind::SquadLosses:
      return Unsigned(s.TotalDeaths);
    case StatKind::SquadRatio:
      if (s.TotalDeaths == 0) return "----\t(" + Unsigned(s.TotalKills) + "/0)";
      return StringPrintf("%.3f", value) + "\t(" + Unsigned(s.TotalKills) + "/" +
             Unsigned(s.TotalDeaths) + ")";
    case StatKind::SquadRating:
      // The row sorts by the whole part but shows the rounded rating.
      return StringPrintf("%.0f", SquadRating(s));
    case StatKind::SquadMembers:
      return Unsigned(s.MemberCount);
    // Pilot statistics are not a squad's.
    case StatKind::PilotTotalPoints:
    case StatKind::PilotKillPoints:
    case StatKind::PilotFlagPoints:
    case StatKind::PilotAvgKill:
    case StatKind::PilotWins:
    case StatKind::PilotLosses:
    case StatKind::PilotRatio:
    case StatKind::PilotRating:
      return "";
  }
  return "";
}

}  // namespace zs
