#include "core/stats/pilot_stats.h"

#include <cinttypes>
#include <cmath>

#include "core/base/string_printf.h"

namespace zs {

void ComposeConsolePilotText(StatKind kind, const ScoreRecord& s, double value,
                             MessageBuffer& message) {
  switch (kind) {
    case StatKind::PilotAvgKill:
      message.SetDigits(1);
      message << value;
      message.SetDigits(0);
      return;
    case StatKind::PilotRatio:
      if (s.Deaths == 0) {
        message << "--- (" << s.Kills << "/" << s.Deaths << ")";
      } else {
        message.SetDigits(3);
        message << value;
        message.SetDigits(0);
        message << " (" << s.Kills << "/" << s.Deaths << ")";
      }
      return;
    case StatKind::PilotTotalPoints:
    case StatKind::PilotKillPoints:
    case StatKind::PilotFlagPoints:
    case StatKind::PilotWins:
    case StatKind::PilotLosses:
    case StatKind::PilotRating:
      message << value;
      return;
    // Squad statistics are not a pilot's.
    case StatKind::SquadTotalPoints:
    case StatKind::SquadAvgPoints:
    case StatKind::SquadAvgKill:
    case StatKind::SquadWins:
    case StatKind::SquadLosses:
    case StatKind::SquadRatio:
    case StatKind::SquadRating:
    case StatKind::SquadMembers:
      message << value;
      return;
  }
}

std::string DialogPilotText(StatKind kind, const ScoreRecord& s, double value) {
  switch (kind) {
    case StatKind::PilotTotalPoints:
      return StringPrintf("%.0lf", value);
    case StatKind::PilotFlagPoints:
    case StatKind::PilotKillPoints:
    case StatKind::PilotRating:
      return StringPrintf("%" PRIu64, static_cast<uint64_t>(value));
    case StatKind::PilotAvgKill:
      return StringPrintf("%.2f", value);
    case StatKind::PilotWins:
      return StringPrintf("%u", s.Kills);
    case StatKind::PilotLosses:
      return StringPrintf("%u", s.Deaths);
    case StatKind::PilotRatio:
      if (s.Deaths == 0) return StringPrintf("----\t(%d/0)", s.Kills);
      return StringPrintf("%.3f\t(%d/%d)", value, s.Kills, s.Deaths);
    // Squad statistics are not a pilot's.
    case StatKind::SquadTotalPoints:
    case StatKind::SquadAvgPoints:
    case StatKind::SquadAvgKill:
    case StatKind::SquadWins:
    case StatKind::SquadLosses:
    case StatKind::SquadRatio:
    case StatKind::SquadRating:
    case StatKind::SquadMembers:
      return "";
  }
  return "";
}

StatFigures ConsolePilotFigures(StatKind kind, double value, uint16_t kills, uint16_t deaths) {
  StatFigures figures;
  figures.kills = kills;
  figures.deaths = deaths;
  // The other lists' values are made of the kills and deaths alone, or (a rating) of kill
  // points that the candidate does not keep.
  if (kind == StatKind::PilotTotalPoints) figures.points = static_cast<uint64_t>(value);
  if (kind == StatKind::PilotKillPoints) figures.kill_points = static_cast<uint64_t>(value);
  if (kind == StatKind::PilotFlagPoints) figures.flag_points = static_cast<uint64_t>(value);
  if (kind == StatKind::PilotAvgKill)
    figures.kill_points = static_cast<uint64_t>(std::llround(value * kills));
  return figures;
}

}  // namespace zs
