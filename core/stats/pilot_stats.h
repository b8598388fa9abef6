// The eight pilot statistics of one score record: value, candidate rule and value text, with
// the two programs' rules side by side. Sums that can pass 2^32 are formed in 64 bits.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/message_buffer.h"
#include "core/db/records.h"
#include "core/stats/stat_kind.h"

namespace zs {

// 10 × (KP + 10 × max(K − D, 0)) / (K + 100), truncated.
inline uint64_t PilotRating(const ScoreRecord& s) {
  const uint64_t surplus = s.Kills > s.Deaths ? s.Kills - s.Deaths : 0;
  return 10 * (uint64_t{s.KillPoints} + 10 * surplus) / (uint64_t{s.Kills} + 100);
}

namespace pilot_stats_detail {

// A deathless pilot ranks above every ratio (which never exceeds 65535), and by kills.
constexpr double kDeathlessBonus = 1000000;

inline double RatioValue(const ScoreRecord& s) {
  if (s.Deaths == 0) return s.Kills + kDeathlessBonus;
  return static_cast<double>(s.Kills) / s.Deaths;
}

}  // namespace pilot_stats_detail

// The sort value. The dialog program rounds the average kill and a ratio to single precision.
inline double ConsolePilotValue(StatKind kind, const ScoreRecord& s) {
  switch (kind) {
    case StatKind::PilotTotalPoints:
      return static_cast<double>(uint64_t{s.KillPoints} + s.FlagPoints);
    case StatKind::PilotFlagPoints:
      return s.FlagPoints;
    case StatKind::PilotKillPoints:
      return s.KillPoints;
    case StatKind::PilotAvgKill:
      return static_cast<double>(s.KillPoints) / s.Kills;
    case StatKind::PilotWins:
      return s.Kills;
    case StatKind::PilotLosses:
      return s.Deaths;
    case StatKind::PilotRatio:
      return pilot_stats_detail::RatioValue(s);
    case StatKind::PilotRating:
      return static_cast<double>(PilotRating(s));
    // Squad statistics are not a pilot's.
    case StatKind::SquadTotalPoints:
    case StatKind::SquadAvgPoints:
    case StatKind::SquadAvgKill:
    case StatKind::SquadWins:
    case StatKind::SquadLosses:
    case StatKind::SquadRatio:
    case StatKind::SquadRating:
    case StatKind::SquadMembers:
      return 0;
  }
  return 0;
}

inline double DialogPilotValue(StatKind kind, const ScoreRecord& s) {
  const double value = ConsolePilotValue(kind, s);
  if (kind == StatKind::PilotAvgKill || (kind == StatKind::PilotRatio && s.Deaths > 0))
    return static_cast<float>(value);
  return value;
}

// Whether the record is a candidate of the list (its pilot exists and its score ID matched).
// The values and rules are inline: a pass asks them of every record.
inline bool IsConsolePilotCandidate(StatKind kind, const ScoreRecord& s, uint32_t min_kills) {
  switch (kind) {
    case StatKind::PilotAvgKill:
    case StatKind::PilotRatio:
    case StatKind::PilotRating:
      return s.Kills >= 1 && s.Kills >= min_kills;
    case StatKind::PilotTotalPoints:
    case StatKind::PilotKillPoints:
    case StatKind::PilotFlagPoints:
    case StatKind::PilotWins:
    case StatKind::PilotLosses:
      return true;
    // Squad statistics are not a pilot's.
    case StatKind::SquadTotalPoints:
    case StatKind::SquadAvgPoints:
    case StatKind::SquadAvgKill:
    case StatKind::SquadWins:
    case StatKind::SquadLosses:
    case StatKind::SquadRatio:
    case StatKind::SquadRating:
    case StatKind::SquadMembers:
      return true;
  }
  return true;
}

inline bool IsDialogPilotCandidate(StatKind kind, const ScoreRecord& s, uint32_t min_kills) {
  switch (kind) {
    case StatKind::PilotAvgKill:
      // The dialog never lets MinKills below 1; the guard keeps the division sound regardless.
      return s.Kills >= min_kills && s.Kills >= 1;
    case StatKind::PilotRatio:
    case StatKind::PilotRating:
      return s.Kills > min_kills;
    case StatKind::PilotTotalPoints:
    case StatKind::PilotKillPoints:
    case StatKind::PilotFlagPoints:
    case StatKind::PilotWins:
    case StatKind::PilotLosses:
      return true;
    // Squad statistics are not a pilot's.
    case StatKind::SquadTotalPoints:
    case StatKind::SquadAvgPoints:
    case StatKind::SquadAvgKill:
    case StatKind::SquadWins:
    case StatKind::SquadLosses:
    case StatKind::SquadRatio:
    case StatKind::SquadRating:
    case StatKind::SquadMembers:
      return true;
  }
  return true;
}

// Composes the console program's value text in `message` (which is left with 0 digits), from
// `value` (ConsolePilotValue(kind, score)) and, of the record, the kills and deaths alone.
void ComposeConsolePilotText(StatKind kind, const ScoreRecord& score, double value,
                             MessageBuffer& message);
// `value` is DialogPilotValue(kind, score). Points and ratings are written from it (each is a
// whole number well below 2^53, so it holds them exactly): of the record, only the kills and
// deaths are read.
std::string DialogPilotText(StatKind kind, const ScoreRecord& score, double value);

// The figures of Stat(kind).figures for a row of the console program's list, from what its
// candidate kept: `value` (ConsolePilotValue) and the record's kills and deaths. An average
// kill's kill points come back as value × kills rounded: the quotient of a 32-bit count by a
// 16-bit one is off by at most 2^-53 of itself, so the product misses the points by far less
// than a half.
StatFigures ConsolePilotFigures(StatKind kind, double value, uint16_t kills, uint16_t deaths);

}  // namespace zs
