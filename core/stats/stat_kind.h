// The sixteen listable statistics, eight of pilots and eight of squads, with everything each
// program names them by: display name, enabling switch, file stem and names, page headings and
// progress texts. Passes and writers read this one table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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
  SquadMembers,
};

struct StatInfo {
  StatKind kind;
  StatSubject subject;
  std::string_view display_name;  // anchor, section title and index text of the grouped pages
  bool (*enabled)(const ExtractSettings&);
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
};

const StatInfo& Stat(StatKind kind);

using StatOrder = std::array<StatKind, 8>;

// The order in which each program builds its lists (and writes the grouped sections), and the
// order of the grouped pages' index links.
inline constexpr StatOrder kConsolePilotOrder = {
    StatKind::PilotTotalPoints, StatKind::PilotFlagPoints, StatKind::PilotKillPoints,
    StatKind::PilotAvgKill,     StatKind::PilotWins,       StatKind::PilotLosses,
    StatKind::PilotRatio,       StatKind::PilotRating};
inline constexpr StatOrder kDialogPilotOrder = {
    StatKind::PilotTotalPoints, StatKind::PilotKillPoints, StatKind::PilotFlagPoints,
    StatKind::PilotWins,        StatKind::PilotLosses,     StatKind::PilotRatio,
    StatKind::PilotAvgKill,     StatKind::PilotRating};
inline constexpr StatOrder kConsoleSquadOrder = {
    StatKind::SquadTotalPoints, StatKind::SquadAvgPoints, StatKind::SquadAvgKill,
    StatKind::SquadWins,        StatKind::SquadLosses,    StatKind::SquadRatio,
    StatKind::SquadRating,      StatKind::SquadMembers};
inline constexpr StatOrder kDialogSquadOrder = {
    StatKind::SquadTotalPoints, StatKind::SquadAvgPoints, StatKind::SquadWins,
    StatKind::SquadLosses,      StatKind::SquadRatio,     StatKind::SquadAvgKill,
    StatKind::SquadRating,      StatKind::SquadMembers};
inline constexpr StatOrder kConsolePilotIndexOrder = kDialogPilotOrder;
inline constexpr StatOrder kDialogPilotIndexOrder = kDialogPilotOrder;
inline constexpr StatOrder kConsoleSquadIndexOrder = kConsoleSquadOrder;
inline constexpr StatOrder kDialogSquadIndexOrder = kDialogSquadOrder;

}  // namespace zs
