// The eight squad statistics, one row each in kSquadStats: the names of the row's StatInfo and
// the rules both programs make a list by from one aggregated squad (candidate rule, value, which
// is the sort key, and value text), side by side. A squad row's figures are every figure of the
// squad (SquadFigures), whatever the list. The console program's values and rules are inline in
// the table: its pass asks them of every squad for every list and score ID.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "core/base/message_buffer.h"
#include "core/db/records.h"
#include "core/stats/stat_kind.h"

namespace zs {

// A squad's share of one score ID's records, summed in integers: exact, in any order.
struct SquadSums {
  // All four sums start at zero, so merging a fresh SquadSums into another changes nothing.
  uint64_t kills = 0;
  uint64_t deaths = 0;
  uint64_t kill_points = 0;
  uint64_t flag_points = 0;

  // Neither the squad nor the score ID of the record is checked here, so the caller picks the
  // records. A record added twice counts twice.
  void Add(const ScoreRecord& score) {
    kills += score.Kills;
    deaths += score.Deaths;
    kill_points += score.KillPoints;
    flag_points += score.FlagPoints;
  }
  // Integer addition gives the same total in any grouping, so parts can be summed apart and merged
  // in any order, each part once.
  void Merge(const SquadSums& other) {
    kills += other.kills;
    deaths += other.deaths;
    kill_points += other.kill_points;
    flag_points += other.flag_points;
  }
  // Adds to what the squad already holds instead of replacing it, so apply each sum once. Points
  // become doubles only here, after the integer summing. MemberCount is not touched and has to be
  // filled separately.
  void AddTo(SquadRecord& squad) const {
    squad.TotalKills += kills;
    squad.TotalDeaths += deaths;
    squad.TotalKillPoints += static_cast<double>(kill_points);
    squad.TotalFlagPoints += static_cast<double>(flag_points);
  }
};

// The thresholds of a list, which the two programs read differently: the console rules accept a
// squad that equals a bound, the dialog rules want more than the bound. With min_members 5, a
// squad of 5 passes WithMembers but fails DialogClearsBounds.
struct SquadBounds {
  uint32_t min_members;
  uint32_t min_kills;
};

// (100 × max(K − D, 0) + 10 × KP) / (K + 100), in double precision.
inline double SquadRating(const SquadRecord& s) {
  // The comparison comes first because the counts are unsigned and a negative difference would
  // wrap to a huge number. With 50 kills, 30 deaths and 1000 kill points the surplus is 20 and the
  // rating (2000 + 10000) / 150 = 80. The 100 added to the divisor keeps it above zero for a squad
  // without kills.
  const uint64_t surplus = s.TotalKills > s.TotalDeaths ? s.TotalKills - s.TotalDeaths : 0;
  return (100.0 * static_cast<double>(surplus) + 10.0 * s.TotalKillPoints) /
         (static_cast<double>(s.TotalKills) + 100.0);
}

// One squad statistic: its names and both programs' rules.
struct SquadStat {
  StatInfo info;
  // Ask this before console_value: some value functions divide by a count that the candidate rule
  // has to keep from being zero.
  bool (*console_candidate)(const SquadRecord& squad, SquadBounds bounds);
  double (*console_value)(const SquadRecord& squad);
  // Composes the value text in `message` (which is left with 0 digits).
  void (*console_text)(const SquadRecord& squad, double value, MessageBuffer& message);
  bool (*dialog_candidate)(const SquadRecord& squad, SquadBounds bounds);
  // The sort key, which may differ from what is shown: DialogRating drops the fraction, while its
  // text function rounds the full rating.
  double (*dialog_value)(const SquadRecord& squad);
  // Gets the squad besides the value, because ratio and count texts print the squad's integers.
  std::string (*dialog_text)(const SquadRecord& squad, double value);
};

namespace squad_stats_detail {

// A deathless squad ranks above every ratio, and by kills.
constexpr double kDeathlessBonus = 1000000;

inline double Points(const SquadRecord& s) { return s.TotalFlagPoints + s.TotalKillPoints; }

inline bool Any(const SquadRecord&, SquadBounds) { return true; }
inline bool WithMembers(const SquadRecord& s, SquadBounds bounds) {
  return s.MemberCount >= bounds.min_members;
}
// The test for one kill stands beside min_kills because that bound may be 0, and AverageKill
// divides by the kills. The rows that use this rule are the ones whose info sets needs_kills; keep
// the two in step, since the squad pass relies on that mark when it offers squads without scores.
inline bool WithMembersAndKills(const SquadRecord& s, SquadBounds bounds) {
  return WithMembers(s, bounds) && s.TotalKills >= 1 && s.TotalKills >= bounds.min_kills;
}

// Points is a double, so the fraction survives: 250 points over 4 members give 62.5.
inline double AveragePoints(const SquadRecord& s) { return Points(s) / s.MemberCount; }
// Needs at least one kill. Both candidate rules of its row see to that: WithMembersAndKills asks
// for one outright, and DialogClearsBounds asks for more than an unsigned bound.
inline double AverageKill(const SquadRecord& s) {
  return s.TotalKillPoints / static_cast<double>(s.TotalKills);
}
// Sort keys are doubles, which hold whole counts exactly up to 2^53.
inline double Kills(const SquadRecord& s) { return static_cast<double>(s.TotalKills); }
inline double Deaths(const SquadRecord& s) { return static_cast<double>(s.TotalDeaths); }
// Handles zero deaths before dividing and returns a key that still orders such squads by kills: 12
// kills and 0 deaths give 1000012, below 20 and 0 with 1000020, while 12 kills and 5 deaths give
// 2.4. Text functions must test TotalDeaths themselves and not print this key as a ratio.
inline double Ratio(const SquadRecord& s) {
  if (s.TotalDeaths == 0) return static_cast<double>(s.TotalKills) + kDeathlessBonus;
  return static_cast<double>(s.TotalKills) / static_cast<double>(s.TotalDeaths);
}
inline double Members(const SquadRecord& s) { return s.MemberCount; }
// The dialog program sorts the rating by its whole part.
inline double DialogRating(const SquadRecord& s) { return std::trunc(SquadRating(s)); }

// The digit count is a template argument, so that each instance has the plain signature
// console_text needs.
template <int kDigits>
void ConsoleFixed(const SquadRecord&, double value, MessageBuffer& message) {
  // The setting stays in the message after the output, hence the return to 0 below; without it,
  // later numbers in the same message could be formatted with these digits.
  message.SetDigits(kDigits);
  message << value;
  message.SetDigits(0);
}
void ConsoleRatio(const SquadRecord& s, double value, MessageBuffer& message);

// This rule and the next three take the bounds only to fit the dialog_candidate signature and
// ignore them. The dialog lists of total points, wins, losses and members therefore need just a
// positive figure, whatever the thresholds.
bool DialogWithPoints(const SquadRecord& s, SquadBounds bounds);
bool DialogWithKills(const SquadRecord& s, SquadBounds bounds);
bool DialogWithDeaths(const SquadRecord& s, SquadBounds bounds);
bool DialogWithMembers(const SquadRecord& s, SquadBounds bounds);
// Both comparisons are strict and the bounds unsigned, so even with bounds of 0 a squad that
// passes has at least one member and one kill. The average and ratio values of the dialog rows can
// then divide by those counts.
bool DialogClearsBounds(const SquadRecord& s, SquadBounds bounds);
// Tests the bounds first, so the member count is known to be above zero when AveragePoints divides
// by it; swapping the two conditions would lose that.
bool DialogWithAveragePoints(const SquadRecord& s, SquadBounds bounds);

std::string DialogPoints(const SquadRecord& s, double value);
std::string DialogAverage(const SquadRecord& s, double value);
std::string DialogKills(const SquadRecord& s, double value);
std::string DialogDeaths(const SquadRecord& s, double value);
std::string DialogRatio(const SquadRecord& s, double value);
// The row sorts by the whole part but shows the rounded rating.
std::string DialogRatingText(const SquadRecord& s, double value);
std::string DialogMembers(const SquadRecord& s, double value);

}  // namespace squad_stats_detail

// In the order of StatKind.
inline constexpr SquadStat kSquadStats[kSquadStatCount] = {
    {.info = {StatKind::SquadTotalPoints, "Total Points",
              SettingId::kSquadDoTotalPoints, "SqTotPts",
              "TopPts_Sq.txt", "TopPts_Sq.html", "<H2>Total Points</H2><BR>",
              "<H2>Squad Total Points</H2><BR>", "Filtering squad total points .",
              "Rankmere: Filtering Squad Total Points ...", "total_points",
              kFigurePoints | kFigureKillPoints | kFigureFlagPoints | kFigureMembers, false, false},
     .console_candidate = squad_stats_detail::WithMembers,
     .console_value = squad_stats_detail::Points,
     .console_text = squad_stats_detail::ConsoleFixed<0>,
     .dialog_candidate = squad_stats_detail::DialogWithPoints,
     .dialog_value = squad_stats_detail::Points,
     .dialog_text = squad_stats_detail::DialogPoints},
    {.info = {StatKind::SquadAvgPoints, "Average Points",
              SettingId::kSquadDoAvgPoints, "SqAvgPts",
              "AvgPts_Sq.txt", "AvgPts_Sq.html", "<H2>Average Points</H2><BR>",
              "<H2>Squad Average Points</H2><BR>", "Filtering squad average points .",
              "Rankmere: Filtering Squad Avg Points ...", "average_points",
              kFigurePoints | kFigureKillPoints | kFigureFlagPoints | kFigureMembers, false, true},
     .console_candidate = squad_stats_detail::WithMembersAndKills,
     .console_value = squad_stats_detail::AveragePoints,
     .console_text = squad_stats_detail::ConsoleFixed<2>,
     .dialog_candidate = squad_stats_detail::DialogWithAveragePoints,
     .dialog_value = squad_stats_detail::AveragePoints,
     .dialog_text = squad_stats_detail::DialogAverage},
    {.info = {StatKind::SquadAvgKill, "Average Kill",
              SettingId::kSquadDoAvgKill, "SqAvgKill",
              "AvgKill_Sq.txt", "AvgKill_Sq.html", "<H2>Average Kill</H2><BR>",
              "<H2>Squad Average Kill</H2><BR>", "Filtering squad average kill .",
              "Rankmere: Filtering Squad Avg Kills ...", "average_kill",
              kFigureKillPoints | kFigureKills | kFigureMembers, false, true},
     .console_candidate = squad_stats_detail::WithMembersAndKills,
     .console_value = squad_stats_detail::AverageKill,
     .console_text = squad_stats_detail::ConsoleFixed<1>,
     .dialog_candidate = squad_stats_detail::DialogClearsBounds,
     .dialog_value = squad_stats_detail::AverageKill,
     .dialog_text = squad_stats_detail::DialogAverage},
    {.info = {StatKind::SquadWins, "Wins", SettingId::kSquadDoWins,
              "SqWins", "Wins_Sq.txt", "Wins_Sq.html", "<H2>Most Wins</H2><BR>",
              "<H2>Squad Total Wins</H2><BR>", "Filtering squad wins .",
              "Rankmere: Filtering Squad Wins ...", "wins", kFigureKills | kFigureMembers, false,
              false},
     .console_candidate = squad_stats_detail::WithMembers,
     .console_value = squad_stats_detail::Kills,
     .console_text = squad_stats_detail::ConsoleFixed<0>,
     .dialog_candidate = squad_stats_detail::DialogWithKills,
     .dialog_value = squad_stats_detail::Kills,
     .dialog_text = squad_stats_detail::DialogKills},
    {.info = {StatKind::SquadLosses, "Losses",
              SettingId::kSquadDoLosses, "SqLosses",
              "Losses_Sq.txt", "Losses_Sq.html", "<H2>Most Losses</H2><BR>",
              "<H2>Squad Total Losses</H2><BR>", "Filtering squad losses .",
              "Rankmere: Filtering Squad Losses ...", "losses", kFigureDeaths | kFigureMembers,
              false, false},
     .console_candidate = squad_stats_detail::WithMembers,
     .console_value = squad_stats_detail::Deaths,
     .console_text = squad_stats_detail::ConsoleFixed<0>,
     .dialog_candidate = squad_stats_detail::DialogWithDeaths,
     .dialog_value = squad_stats_detail::Deaths,
     .dialog_text = squad_stats_detail::DialogDeaths},
    {.info = {StatKind::SquadRatio, "Ratio",
              SettingId::kSquadDoRatio, "SqRatio", "Ratio_Sq.txt",
              "Ratio_Sq.html", "<H2>Win:Loss Ratio</H2><BR>", "<H2>Squad W:L Ratio</H2><BR>",
              "Filtering squad ratio .", "Rankmere: Filtering Squad Ratio ...", "ratio",
              kFigureKills | kFigureDeaths | kFigureMembers, true, true},
     .console_candidate = squad_stats_detail::WithMembersAndKills,
     .console_value = squad_stats_detail::Ratio,
     .console_text = squad_stats_detail::ConsoleRatio,
     .dialog_candidate = squad_stats_detail::DialogClearsBounds,
     .dialog_value = squad_stats_detail::Ratio,
     .dialog_text = squad_stats_detail::DialogRatio},
    {.info = {StatKind::SquadRating, "Rating",
              SettingId::kSquadDoRating, "SqRating",
              "Rating_Sq.txt", "Rating_Sq.html", "<H2>Best Rating</H2><BR>",
              "<H2>Squad Average Rating</H2><BR>", "Filtering squad rating .",
              "Rankmere: Filtering Squad Rating ...", "rating",
              kFigureKillPoints | kFigureKills | kFigureDeaths | kFigureMembers, false, true},
     .console_candidate = squad_stats_detail::WithMembersAndKills,
     .console_value = SquadRating,
     .console_text = squad_stats_detail::ConsoleFixed<0>,
     .dialog_candidate = squad_stats_detail::DialogClearsBounds,
     .dialog_value = squad_stats_detail::DialogRating,
     .dialog_text = squad_stats_detail::DialogRatingText},
    // Every squad is a candidate of tallyhawk's member count, whatever MinMembers.
    {.info = {StatKind::SquadMembers, "Members",
              SettingId::kSquadDoMembers, "SqMembers",
              "Members_Sq.txt", "Members_Sq.html", "<H2>Members</H2><BR>",
              "<H2>Squad Member Count</H2><BR>", "Filtering squad members .",
              "Rankmere: Filtering Squad Member Count ...", "members", kFigureMembers, false,
              false},
     .console_candidate = squad_stats_detail::Any,
     .console_value = squad_stats_detail::Members,
     .console_text = squad_stats_detail::ConsoleFixed<0>,
     .dialog_candidate = squad_stats_detail::DialogWithMembers,
     .dialog_value = squad_stats_detail::Members,
     .dialog_text = squad_stats_detail::DialogMembers},
};
// SquadStatOf indexes the table with no check of its own, so a misplaced row must stop the build.
// SquadRatio, for example, is kind 13 and has place 13 - 8 = 5, the sixth row. PlaceOf drops the
// subject, so pass only squad kinds: PilotWins, place 4, would fetch the row of SquadLosses.
static_assert(IsTableOf(StatSubject::kSquad, kSquadStats));

// The row of a squad statistic.
constexpr const SquadStat& SquadStatOf(StatKind kind) { return kSquadStats[PlaceOf(kind)]; }

// Every figure of an aggregated squad; its points are sums of 32-bit counts, whole numbers that
// a double holds exactly.
inline StatFigures SquadFigures(const SquadRecord& s) {
  StatFigures figures;
  // The cast cuts off any fraction, and loses nothing as long as the totals are whole and not
  // negative.
  figures.kill_points = static_cast<uint64_t>(s.TotalKillPoints);
  figures.flag_points = static_cast<uint64_t>(s.TotalFlagPoints);
  // Added from the two integers above, so the three point figures of a row agree exactly.
  figures.points = figures.kill_points + figures.flag_points;
  figures.kills = s.TotalKills;
  figures.deaths = s.TotalDeaths;
  figures.members = s.MemberCount;
  return figures;
}

}  // namespace zs
