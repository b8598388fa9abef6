// The eight squad statistics of one aggregated squad: value, candidate rule and value text,
// with the two programs' rules side by side.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/message_buffer.h"
#include "core/db/records.h"
#include "core/stats/stat_kind.h"

namespace zs {

// A squad's share of one score ID's records, summed in integers: exact, in any order.
struct SquadSums {
  uint64_t kills = 0;
  uint64_t deaths = 0;
  uint64_t kill_points = 0;
  uint64_t flag_points = 0;

  void Add(const ScoreRecord& score) {
    kills += score.Kills;
    deaths += score.Deaths;
    kill_points += score.KillPoints;
    flag_points += score.FlagPoints;
  }
  void Merge(const SquadSums& other) {
    kills += other.kills;
    deaths += other.deaths;
    kill_points += other.kill_points;
    flag_points += other.flag_points;
  }
  void AddTo(SquadRecord& squad) const {
    squad.TotalKills += kills;
    squad.TotalDeaths += deaths;
    squad.TotalKillPoints += static_cast<double>(kill_points);
    squad.TotalFlagPoints += static_cast<double>(flag_points);
  }
};

struct SquadBounds {
  uint32_t min_members;
  uint32_t min_kills;
};

// (100 × max(K − D, 0) + 10 × KP) / (K + 100), in double precision.
inline double SquadRating(const SquadRecord& s) {
  const uint64_t surplus = s.TotalKills > s.TotalDeaths ? s.TotalKills - s.TotalDeaths : 0;
  return (100.0 * static_cast<double>(surplus) + 10.0 * s.TotalKillPoints) /
         (static_cast<double>(s.TotalKills) + 100.0);
}

namespace squad_stats_detail {

// A deathless squad ranks above every ratio, and by kills.
constexpr double kDeathlessBonus = 1000000;

inline double Points(const SquadRecord& s) { return s.TotalFlagPoints + s.TotalKillPoints; }

inline bool Divides(StatKind kind) {
  return kind == StatKind::SquadAvgPoints || kind == StatKind::SquadAvgKill ||
         kind == StatKind::SquadRatio || kind == StatKind::SquadRating;
}

}  // namespace squad_stats_detail

// The sort value; the dialog program sorts the rating by its whole part. The console program's
// value and rule are inline: its pass asks them of every squad for every list and score ID.
inline double ConsoleSquadValue(StatKind kind, const SquadRecord& s) {
  using squad_stats_detail::Points;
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
      if (s.TotalDeaths == 0)
        return static_cast<double>(s.TotalKills) + squad_stats_detail::kDeathlessBonus;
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
double DialogSquadValue(StatKind kind, const SquadRecord& squad);

// Whether a squad needs kills to be a candidate of the console program's list: the lists that
// divide by them.
inline bool NeedsKills(StatKind kind) { return squad_stats_detail::Divides(kind); }

inline bool IsConsoleSquadCandidate(StatKind kind, const SquadRecord& s, SquadBounds bounds) {
  if (kind == StatKind::SquadMembers) return true;
  if (s.MemberCount < bounds.min_members) return false;
  if (squad_stats_detail::Divides(kind))
    return s.TotalKills >= 1 && s.TotalKills >= bounds.min_kills;
  return true;
}
bool IsDialogSquadCandidate(StatKind kind, const SquadRecord& squad, SquadBounds bounds);

// Composes the console program's value text in `message` (which is left with 0 digits).
void ComposeConsoleSquadText(StatKind kind, const SquadRecord& squad, double value,
                             MessageBuffer& message);
std::string DialogSquadText(StatKind kind, const SquadRecord& squad, double value);

// Every figure of an aggregated squad; its points are sums of 32-bit counts, whole numbers that
// a double holds exactly.
inline StatFigures SquadFigures(const SquadRecord& s) {
  StatFigures figures;
  figures.kill_points = static_cast<uint64_t>(s.TotalKillPoints);
  figures.flag_points = static_cast<uint64_t>(s.TotalFlagPoints);
  figures.points = figures.kill_points + figures.flag_points;
  figures.kills = s.TotalKills;
  figures.deaths = s.TotalDeaths;
  figures.members = s.MemberCount;
  return figures;
}

}  // namespace zs
