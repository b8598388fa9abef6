// The eight pilot statistics, one row each in kPilotStats: the names of the row's StatInfo and
// the rules both programs make a list by from one score record (candidate rule, value, which is
// the sort key, value text and figures), side by side. Sums that can pass 2^32 are formed in 64
// bits. The values and rules are inline in the table: a pass asks them of every record.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "core/base/message_buffer.h"
#include "core/db/records.h"
#include "core/stats/stat_kind.h"

namespace zs {

// One pilot statistic: its names and both programs' rules.
struct PilotStat {
  StatInfo info;
  // Whether the record is a candidate of the list (its pilot exists and its score ID matched).
  bool (*console_candidate)(const ScoreRecord& score, uint32_t min_kills);
  double (*console_value)(const ScoreRecord& score);
  // Whether console_value(score) >= bar, for a bar of this list. Asked of nearly every record,
  // most of which fall short: a quotient is first compared as a product, without its division.
  bool (*console_reaches)(const ScoreRecord& score, double bar);
  // Composes the value text in `message` (which is left with 0 digits) from the row's value
  // and, of the record, the kills and deaths alone.
  void (*console_text)(const ScoreRecord& score, double value, MessageBuffer& message);
  // The figures of info.figures for a row, from what its candidate kept: the value and the
  // record's kills and deaths.
  StatFigures (*console_figures)(double value, uint16_t kills, uint16_t deaths);
  bool (*dialog_candidate)(const ScoreRecord& score, uint32_t min_kills);
  double (*dialog_value)(const ScoreRecord& score);
  bool (*dialog_reaches)(const ScoreRecord& score, double bar);  // as console_reaches
  // Of the record, only the kills and deaths are read: points and ratings are written from the
  // value (each a whole number well below 2^53, so it holds them exactly).
  std::string (*dialog_text)(const ScoreRecord& score, double value);
};

// 10 × (KP + 10 × max(K − D, 0)), the rating's dividend.
inline uint64_t RatingWorth(const ScoreRecord& s) {
  const uint64_t surplus = s.Kills > s.Deaths ? s.Kills - s.Deaths : 0;
  return 10 * (uint64_t{s.KillPoints} + 10 * surplus);
}
// 10 × (KP + 10 × max(K − D, 0)) / (K + 100), truncated.
inline uint64_t PilotRating(const ScoreRecord& s) {
  return RatingWorth(s) / (uint64_t{s.Kills} + 100);
}

namespace pilot_stats_detail {

// A deathless pilot ranks above every ratio (which never exceeds 65535), and by kills.
constexpr double kDeathlessBonus = 1000000;

inline bool Any(const ScoreRecord&, uint32_t) { return true; }
// The dialog never lets MinKills below 1; the guard keeps its average kill sound regardless.
inline bool WithKills(const ScoreRecord& s, uint32_t min_kills) {
  return s.Kills >= 1 && s.Kills >= min_kills;
}
inline bool AboveMinKills(const ScoreRecord& s, uint32_t min_kills) { return s.Kills > min_kills; }

inline double Points(const ScoreRecord& s) {
  return static_cast<double>(uint64_t{s.KillPoints} + s.FlagPoints);
}
inline double FlagPoints(const ScoreRecord& s) { return s.FlagPoints; }
inline double KillPoints(const ScoreRecord& s) { return s.KillPoints; }
inline double AverageKill(const ScoreRecord& s) {
  return static_cast<double>(s.KillPoints) / s.Kills;
}
inline double Kills(const ScoreRecord& s) { return s.Kills; }
inline double Deaths(const ScoreRecord& s) { return s.Deaths; }
inline double Ratio(const ScoreRecord& s) {
  if (s.Deaths == 0) return s.Kills + kDeathlessBonus;
  return static_cast<double>(s.Kills) / s.Deaths;
}
inline double Rating(const ScoreRecord& s) { return static_cast<double>(PilotRating(s)); }
// The dialog program rounds the average kill and a ratio to single precision.
inline double DialogAverageKill(const ScoreRecord& s) {
  return static_cast<float>(AverageKill(s));
}
inline double DialogRatio(const ScoreRecord& s) {
  return s.Deaths > 0 ? static_cast<float>(Ratio(s)) : Ratio(s);
}

// Value(s) >= bar, worked out as it stands.
template <double (*Value)(const ScoreRecord&)>
bool ValueReaches(const ScoreRecord& s, double bar) {
  return Value(s) >= bar;
}
// A quotient n / d (n and d whole numbers below 2^53, d > 0) rounds to within a part in 2^53 of
// itself, and so does each product of bar × d × kSurelyBelow: n below that product puts the
// quotient, rounded, below the bar, for any bar (an infinite or negative one included, where the
// product tells nothing). Elsewhere the quotient is worked out.
inline constexpr double kSurelyBelow = 1 - 0x1p-40;
inline bool AverageKillReaches(const ScoreRecord& s, double bar) {
  if (static_cast<double>(s.KillPoints) < bar * s.Kills * kSurelyBelow) return false;
  return AverageKill(s) >= bar;
}
inline bool RatioReaches(const ScoreRecord& s, double bar) {
  if (s.Deaths != 0 && static_cast<double>(s.Kills) < bar * s.Deaths * kSurelyBelow)
    return false;
  return Ratio(s) >= bar;
}
// A rating is a whole number: it reaches the bar when 10 × (KP + 10 × surplus) reaches
// ceil(bar) × (K + 100). Both sides are whole numbers below 2^53, exact in a double, while the
// bar lies within the ratings (below 2^29); above them, the product exceeds every left side.
inline bool RatingReaches(const ScoreRecord& s, double bar) {
  return static_cast<double>(RatingWorth(s)) >=
         std::ceil(bar) * static_cast<double>(uint64_t{s.Kills} + 100);
}

void ConsoleWhole(const ScoreRecord& s, double value, MessageBuffer& message);
void ConsoleAverageKill(const ScoreRecord& s, double value, MessageBuffer& message);
void ConsoleRatio(const ScoreRecord& s, double value, MessageBuffer& message);

StatFigures KillsAndDeaths(double value, uint16_t kills, uint16_t deaths);
// The value is the figure kField.
template <uint64_t StatFigures::*kField>
StatFigures ValueAs(double value, uint16_t kills, uint16_t deaths) {
  StatFigures figures = KillsAndDeaths(value, kills, deaths);
  figures.*kField = static_cast<uint64_t>(value);
  return figures;
}
// The kill points come back as value × kills rounded: the quotient of a 32-bit count by a
// 16-bit one is off by at most 2^-53 of itself, so the product misses them by far less than a
// half.
StatFigures AverageKillFigures(double value, uint16_t kills, uint16_t deaths);

std::string DialogPoints(const ScoreRecord& s, double value);
std::string DialogWhole(const ScoreRecord& s, double value);
std::string DialogAverageKillText(const ScoreRecord& s, double value);
std::string DialogKills(const ScoreRecord& s, double value);
std::string DialogDeaths(const ScoreRecord& s, double value);
std::string DialogRatioText(const ScoreRecord& s, double value);

}  // namespace pilot_stats_detail

// In the order of StatKind.
inline constexpr PilotStat kPilotStats[kPilotStatCount] = {
    {.info = {StatKind::PilotTotalPoints, "Total Points",
              SettingId::kUserDoTotalPoints, "TotPts",
              "TopPts.txt", "TopPts.html", "<H2>Total Points</H2><BR>",
              "<H2>Total Points</H2><BR>", "Filtering pilot total points .",
              "Rankmere: Filtering Total Points ...", "total_points", kFigurePoints, false, false},
     .console_candidate = pilot_stats_detail::Any,
     .console_value = pilot_stats_detail::Points,
     .console_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::Points>,
     .console_text = pilot_stats_detail::ConsoleWhole,
     .console_figures = pilot_stats_detail::ValueAs<&StatFigures::points>,
     .dialog_candidate = pilot_stats_detail::Any,
     .dialog_value = pilot_stats_detail::Points,
     .dialog_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::Points>,
     .dialog_text = pilot_stats_detail::DialogPoints},
    {.info = {StatKind::PilotKillPoints, "Kill Points",
              SettingId::kUserDoKillPoints, "KillPts",
              "KillPts.txt", "KillPts.html", "<H2>Kill Points</H2><BR>",
              "<H2>Kill Points</H2><BR>", "Filtering pilot kill points .",
              "Rankmere: Filtering Kill Points ...", "kill_points", kFigureKillPoints, false,
              false},
     .console_candidate = pilot_stats_detail::Any,
     .console_value = pilot_stats_detail::KillPoints,
     .console_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::KillPoints>,
     .console_text = pilot_stats_detail::ConsoleWhole,
     .console_figures = pilot_stats_detail::ValueAs<&StatFigures::kill_points>,
     .dialog_candidate = pilot_stats_detail::Any,
     .dialog_value = pilot_stats_detail::KillPoints,
     .dialog_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::KillPoints>,
     .dialog_text = pilot_stats_detail::DialogWhole},
    {.info = {StatKind::PilotFlagPoints, "Flag Points",
              SettingId::kUserDoFlagPoints, "FlagPts",
              "FlagPts.txt", "FlagPts.html", "<H2>Flag Points</H2><BR>",
              "<H2>Flag Points</H2><BR>", "Filtering pilot flag points .",
              "Rankmere: Filtering Flag Points ...", "flag_points", kFigureFlagPoints, false,
              false},
     .console_candidate = pilot_stats_detail::Any,
     .console_value = pilot_stats_detail::FlagPoints,
     .console_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::FlagPoints>,
     .console_text = pilot_stats_detail::ConsoleWhole,
     .console_figures = pilot_stats_detail::ValueAs<&StatFigures::flag_points>,
     .dialog_candidate = pilot_stats_detail::Any,
     .dialog_value = pilot_stats_detail::FlagPoints,
     .dialog_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::FlagPoints>,
     .dialog_text = pilot_stats_detail::DialogWhole},
    {.info = {StatKind::PilotAvgKill, "Average Kill",
              SettingId::kUserDoAvgKill, "AvgKill",
              "AvgKill.txt", "AvgKill.html", "<H2>Average Kill</H2><BR>",
              "<H2>Average Kill</H2><BR>", "Filtering pilot avg kill points .",
              "Rankmere: Filtering Avg Kills ...", "average_kill",
              kFigureKillPoints | kFigureKills, false, true},
     .console_candidate = pilot_stats_detail::WithKills,
     .console_value = pilot_stats_detail::AverageKill,
     .console_reaches = pilot_stats_detail::AverageKillReaches,
     .console_text = pilot_stats_detail::ConsoleAverageKill,
     .console_figures = pilot_stats_detail::AverageKillFigures,
     .dialog_candidate = pilot_stats_detail::WithKills,
     .dialog_value = pilot_stats_detail::DialogAverageKill,
     .dialog_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::DialogAverageKill>,
     .dialog_text = pilot_stats_detail::DialogAverageKillText},
    {.info = {StatKind::PilotWins, "Wins", SettingId::kUserDoWins,
              "Wins", "Wins.txt", "Wins.html", "<H2>Most Wins</H2><BR>",
              "<H2>Most Wins</H2><BR>", "Filtering pilot wins .",
              "Rankmere: Filtering Most Wins ...", "wins", kFigureKills, false, false},
     .console_candidate = pilot_stats_detail::Any,
     .console_value = pilot_stats_detail::Kills,
     .console_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::Kills>,
     .console_text = pilot_stats_detail::ConsoleWhole,
     .console_figures = pilot_stats_detail::KillsAndDeaths,
     .dialog_candidate = pilot_stats_detail::Any,
     .dialog_value = pilot_stats_detail::Kills,
     .dialog_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::Kills>,
     .dialog_text = pilot_stats_detail::DialogKills},
    {.info = {StatKind::PilotLosses, "Losses",
              SettingId::kUserDoLosses, "Losses", "Losses.txt",
              "Losses.html", "<H2>Most Losses</H2><BR>", "<H2>Most Losses</H2><BR>",
              "Filtering pilot losses .", "Rankmere: Filtering Most Losses ...", "losses",
              kFigureDeaths, false, false},
     .console_candidate = pilot_stats_detail::Any,
     .console_value = pilot_stats_detail::Deaths,
     .console_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::Deaths>,
     .console_text = pilot_stats_detail::ConsoleWhole,
     .console_figures = pilot_stats_detail::KillsAndDeaths,
     .dialog_candidate = pilot_stats_detail::Any,
     .dialog_value = pilot_stats_detail::Deaths,
     .dialog_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::Deaths>,
     .dialog_text = pilot_stats_detail::DialogDeaths},
    {.info = {StatKind::PilotRatio, "Ratio", SettingId::kUserDoRatio,
              "Ratio", "Ratio.txt", "Ratio.html", "<H2>Win:Loss Ratio</H2><BR>",
              "<H2>Win:Loss Ratio</H2><BR>", "Filtering pilot ratio .",
              "Rankmere: Filtering Ratio ...", "ratio", kFigureKills | kFigureDeaths, true, true},
     .console_candidate = pilot_stats_detail::WithKills,
     .console_value = pilot_stats_detail::Ratio,
     .console_reaches = pilot_stats_detail::RatioReaches,
     .console_text = pilot_stats_detail::ConsoleRatio,
     .console_figures = pilot_stats_detail::KillsAndDeaths,
     .dialog_candidate = pilot_stats_detail::AboveMinKills,
     .dialog_value = pilot_stats_detail::DialogRatio,
     .dialog_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::DialogRatio>,
     .dialog_text = pilot_stats_detail::DialogRatioText},
    // The rating's kill points are not kept by the candidate: its figures are kills and deaths.
    {.info = {StatKind::PilotRating, "Rating",
              SettingId::kUserDoRating, "Rating", "Rating.txt",
              "Rating.html", "<H2>Best Rating</H2><BR>", "<H2>Best Rating</H2><BR>",
              "Filtering pilot rating .", "Rankmere: Filtering Rating ...", "rating",
              kFigureKills | kFigureDeaths, false, true},
     .console_candidate = pilot_stats_detail::WithKills,
     .console_value = pilot_stats_detail::Rating,
     .console_reaches = pilot_stats_detail::RatingReaches,
     .console_text = pilot_stats_detail::ConsoleWhole,
     .console_figures = pilot_stats_detail::KillsAndDeaths,
     .dialog_candidate = pilot_stats_detail::AboveMinKills,
     .dialog_value = pilot_stats_detail::Rating,
     .dialog_reaches = pilot_stats_detail::ValueReaches<pilot_stats_detail::Rating>,
     .dialog_text = pilot_stats_detail::DialogWhole},
};
static_assert(IsTableOf(StatSubject::kPilot, kPilotStats));

// The row of a pilot statistic.
constexpr const PilotStat& PilotStatOf(StatKind kind) { return kPilotStats[PlaceOf(kind)]; }

}  // namespace zs
