#include "core/stats/squad_stats.h"

#include <cinttypes>
#include <cmath>

#include "core/base/string_printf.h"

namespace zs {
namespace {

constexpr double kDeathlessBonus = 1000000;

double Points(const SquadRecord& s) { return s.TotalFlagPoints + s.TotalKillPoints; }

bool ClearsBounds(const SquadRecord& s, SquadBounds bounds) {
  return s.MemberCount > bounds.min_members && s.TotalKills > bounds.min_kills;
}

bool Divides(StatKind kind) {
  return kind == StatKind::SquadAvgPoints || kind == StatKind::SquadAvgKill ||
         kind == StatKind::SquadRatio || kind == StatKind::SquadRating;
}

std::string Unsigned(uint64_t value) { return std::to_string(value); }

}  // namespace

double SquadRating(const SquadRecord& s) {
  const uint64_t surplus = s.TotalKills > s.TotalDeaths ? s.TotalKills - s.TotalDeaths : 0;
  return (100.0 * static_cast<double>(surplus) + 10.0 * s.TotalKillPoints) /
         (static_cast<double>(s.TotalKills) + 100.0);
}

double ConsoleSquadValue(StatKind kind, const SquadRecord& s) {
  switch (kind) {
    case StatKind::SquadTotalPoints:
      return Points(s);
    case StatKind::SquadAvgPoints:
      return Points(s) / s.MemberCount;
    case StatKind::SquadAvgKill:
      return s.TotalKillPoints / static_cast<double>(s.TotalKills);
    case StatKind::SquadWins:
      return static_cast<double>(s.TotalKills);
    case StatKind::SquadLosses:
      return static_cast<double>(s.TotalDeaths);
    case StatKind::SquadRatio:
      if (s.TotalDeaths == 0) return static_cast<double>(s.TotalKills) + kDeathlessBonus;
      return static_cast<double>(s.TotalKills) / static_cast<double>(s.TotalDeaths);
    case StatKind::SquadRating:
      return SquadRating(s);
    case StatKind::SquadMembers:
      return s.MemberCount;
    // Pilot statistics are not a squad's.
    case StatKind::PilotTotalPoints:
    case StatKind::PilotKillPoints:
    case StatKind::PilotFlagPoints:
    case StatKind::PilotAvgKill:
    case StatKind::PilotWins:
    case StatKind::PilotLosses:
    case StatKind::PilotRatio:
    case StatKind::PilotRating:
      return 0;
  }
  return 0;
}

double DialogSquadValue(StatKind kind, const SquadRecord& s) {
  const double value = ConsoleSquadValue(kind, s);
  return kind == StatKind::SquadRating ? std::trunc(value) : value;
}

bool IsConsoleSquadCandidate(StatKind kind, const SquadRecord& s, SquadBounds bounds) {
  if (kind == StatKind::SquadMembers) return true;
  if (s.MemberCount < bounds.min_members) return false;
  if (Divides(kind)) return s.TotalKills >= 1 && s.TotalKills >= bounds.min_kills;
  return true;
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
