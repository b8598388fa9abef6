/*
 * Turns a ranked row's value, with the kills and deaths of its score record, into display text and
 * figures. The functions are reached through the kPilotStats table; the console's write into a
 * MessageBuffer, the dialog's return strings.
 */
#include "core/stats/pilot_stats.h"

#include <cinttypes>
#include <cmath>

#include "core/base/string_printf.h"

namespace zs {
namespace pilot_stats_detail {

void ConsoleWhole(const ScoreRecord&, double value, MessageBuffer& message) { message << value; }

void ConsoleAverageKill(const ScoreRecord&, double value, MessageBuffer& message) {
  message.SetDigits(1);
  message << value;
  // ConsoleWhole sets no digits itself, so leaving 1 here would carry over into later values.
  message.SetDigits(0);
}

void ConsoleRatio(const ScoreRecord& s, double value, MessageBuffer& message) {
  // A deathless pilot's value is a sort key, kills + 1000000: 12 kills show "--- (12/0)", not
  // 1000012.
  if (s.Deaths == 0) {
    message << "--- (" << s.Kills << "/" << s.Deaths << ")";
    return;
  }
  message.SetDigits(3);
  message << value;
  message.SetDigits(0);
  message << " (" << s.Kills << "/" << s.Deaths << ")";
}

StatFigures KillsAndDeaths(double, uint16_t kills, uint16_t deaths) {
  StatFigures figures;
  figures.kills = kills;
  figures.deaths = deaths;
  return figures;
}

StatFigures AverageKillFigures(double value, uint16_t kills, uint16_t deaths) {
  StatFigures figures = KillsAndDeaths(value, kills, deaths);
  // 1000 points over 3 kills arrive as 333.33..., and times 3 round back to 1000. Truncating could
  // lose a point where the product falls just short.
  figures.kill_points = static_cast<uint64_t>(std::llround(value * kills));
  return figures;
}

std::string DialogPoints(const ScoreRecord&, double value) {
  return StringPrintf("%.0lf", value);
}

std::string DialogWhole(const ScoreRecord&, double value) {
  return StringPrintf("%" PRIu64, static_cast<uint64_t>(value));
}

std::string DialogAverageKillText(const ScoreRecord&, double value) {
  return StringPrintf("%.2f", value);
}

std::string DialogKills(const ScoreRecord& s, double) { return StringPrintf("%u", s.Kills); }

std::string DialogDeaths(const ScoreRecord& s, double) { return StringPrintf("%u", s.Deaths); }

std::string DialogRatioText(const ScoreRecord& s, double value) {
  if (s.Deaths == 0) return StringPrintf("----\t(%d/0)", s.Kills);
  return StringPrintf("%.3f\t(%d/%d)", value, s.Kills, s.Deaths);
}

}  // namespace pilot_stats_detail
}  // namespace zs
