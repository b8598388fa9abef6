// The sixteen listable statistics, eight of pilots and eight of squads, the part of their rows
// that names them (display name, enabling switch, file stem and names, page headings, progress
// texts, JSON key and figures), and the orders in which each program builds their lists. The
// rows themselves are the subjects' tables: kPilotStats and kSquadStats.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/base/extract_settings.h"

namespace zs {

enum class StatSubject { kPilot, kSquad };

// The raw figures a row's value is made of, as the JSON files carry them: one bit each.
enum StatFigure : unsigned {
  kFigurePoints = 1u << 0,  // kill and flag points together
  kFigureKillPoints = 1u << 1,
  kFigureFlagPoints = 1u << 2,
  kFigureKills = 1u << 3,
  kFigureDeaths = 1u << 4,
  kFigureMembers = 1u << 5,
};

// A row's raw figures; those outside its statistic's `figures` bits are not known.
struct StatFigures {
  uint64_t points = 0;
  uint64_t kill_points = 0;
  uint64_t flag_points = 0;
  uint64_t kills = 0;
  uint64_t deaths = 0;
  uint64_t members = 0;
};

enum class StatKind {
  PilotTotalPoints,
  PilotKillPoints,
  PilotFlagPoints,
  PilotAvgKill,
  PilotWins,
  PilotLosses,
  PilotRatio,
  PilotRating,
  SquadTotalPoints,
  SquadAvgPoints,
  SquadAvgKill,
  SquadWins,
  SquadLosses,
  SquadRatio,
  SquadRating,
  SquadMembers,  // the last squad statistic: the subjects' counts are read from it
};

// How many statistics each subject has: its table's rows and each of its orders.
inline constexpr size_t kPilotStatCount = static_cast<size_t>(StatKind::SquadTotalPoints);
inline constexpr size_t kSquadStatCount =
    static_cast<size_t>(StatKind::SquadMembers) + 1 - kPilotStatCount;
constexpr size_t StatCount(StatSubject subject) {
  return subject == StatSubject::kPilot ? kPilotStatCount : kSquadStatCount;
}

constexpr StatSubject SubjectOf(StatKind kind) {
  return kind < StatKind::SquadTotalPoints ? StatSubject::kPilot : StatSubject::kSquad;
}
// The kind's row in its subject's table.
constexpr size_t PlaceOf(StatKind kind) {
  const size_t k = static_cast<size_t>(kind);
  return SubjectOf(kind) == StatSubject::kPilot ? k : k - kPilotStatCount;
}

// Calls `f` with PlaceOf(kind), `kind` being one of kSubject's, as a std::integral_constant: `f`
// reads the kind's row at compile time, and its rules are compiled in instead of called through
// the row.
template <StatSubject kSubject, typename F>
void WithPlaceOf(StatKind kind, F&& f) {
  [&]<size_t... I>(std::index_sequence<I...>) {
    (void)((PlaceOf(kind) == I && (f(std::integral_constant<size_t, I>()), true)) || ...);
  }(std::make_index_sequence<StatCount(kSubject)>());
}

// What names a statistic and switches it on, whichever its subject: the part of its row that
// the writers read. Each subject's row adds its rules (pilot_stats.h, squad_stats.h).
struct StatInfo {
  StatKind kind;
  std::string_view display_name;  // anchor, section title and index text of the grouped pages
  Switch enabled;
  std::string_view console_stem;         // tallyhawk's file stem
  std::string_view dialog_text_file;     // rankmere's file names
  std::string_view dialog_html_file;
  std::string_view console_heading;      // H2 line of the per-list page
  std::string_view dialog_heading;
  std::string_view console_progress;     // tallyhawk's console text while the list is built
  std::string_view dialog_caption;       // rankmere's progress caption while it is built
  std::string_view json_key;             // the list's name in tallyhawk's JSON files
  // The figures its JSON rows carry: what the value is made of and what the thresholds test,
  // as far as a row holds them (a pilot row keeps only the value, kills and deaths).
  unsigned figures;
  // Kills over deaths: one without deaths ranks above every ratio, by a value that is no ratio.
  bool divides_by_deaths;
  // tallyhawk's list takes only what has a kill, and MinKills of them: its console_candidate
  // says so, and the squad pass offers squads without scores only to lists without the mark.
  bool needs_kills;

  constexpr StatSubject subject() const { return SubjectOf(kind); }
};

// The row of any kind, from its subject's table.
const StatInfo& Stat(StatKind kind);

// Whether `rows` is a table of `subject`: each of its statistics once, each row in its kind's
// place, as Stat() and the orders look rows up.
template <typename Row, size_t kRows>
constexpr bool IsTableOf(StatSubject subject, const Row (&rows)[kRows]) {
  if (kRows != StatCount(subject)) return false;
  for (size_t i = 0; i < kRows; ++i) {
    if (SubjectOf(rows[i].info.kind) != subject || PlaceOf(rows[i].info.kind) != i) return false;
  }
  return true;
}

// The order of a subject's lists: each of its statistics once, which the compiler checks.
template <StatSubject kSubject>
struct StatOrder : std::array<StatKind, StatCount(kSubject)> {
  using Kinds = std::array<StatKind, StatCount(kSubject)>;
  consteval StatOrder(const Kinds& kinds) : Kinds(kinds) {
    bool seen[StatCount(kSubject)] = {};
    for (StatKind kind : kinds) {
      if (SubjectOf(kind) != kSubject || seen[PlaceOf(kind)])
        throw "an order holds each statistic of its subject once";
      seen[PlaceOf(kind)] = true;
    }
  }
};
using PilotOrder = StatOrder<StatSubject::kPilot>;
using SquadOrder = StatOrder<StatSubject::kSquad>;

// The order in which each program builds its lists (and writes the grouped sections), and the
// order of the grouped pages' index links.
inline constexpr PilotOrder kConsolePilotOrder{{
    StatKind::PilotTotalPoints, StatKind::PilotFlagPoints, StatKind::PilotKillPoints,
    StatKind::PilotAvgKill,     StatKind::PilotWins,       StatKind::PilotLosses,
    StatKind::PilotRatio,       StatKind::PilotRating}};
inline constexpr PilotOrder kDialogPilotOrder{{
    StatKind::PilotTotalPoints, StatKind::PilotKillPoints, StatKind::PilotFlagPoints,
    StatKind::PilotWins,        StatKind::PilotLosses,     StatKind::PilotRatio,
    StatKind::PilotAvgKill,     StatKind::PilotRating}};
inline constexpr SquadOrder kConsoleSquadOrder{{
    StatKind::SquadTotalPoints, StatKind::SquadAvgPoints, StatKind::SquadAvgKill,
    StatKind::SquadWins,        StatKind::SquadLosses,    StatKind::SquadRatio,
    StatKind::SquadRating,      StatKind::SquadMembers}};
inline constexpr SquadOrder kDialogSquadOrder{{
    StatKind::SquadTotalPoints, StatKind::SquadAvgPoints, StatKind::SquadWins,
    StatKind::SquadLosses,      StatKind::SquadRatio,     StatKind::SquadAvgKill,
    StatKind::SquadRating,      StatKind::SquadMembers}};
inline constexpr PilotOrder kConsolePilotIndexOrder = kDialogPilotOrder;
inline constexpr PilotOrder kDialogPilotIndexOrder = kDialogPilotOrder;
inline constexpr SquadOrder kConsoleSquadIndexOrder = kConsoleSquadOrder;
inline constexpr SquadOrder kDialogSquadIndexOrder = kDialogSquadOrder;

}  // namespace zs
