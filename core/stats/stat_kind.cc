#include "core/stats/stat_kind.h"

namespace zs {
namespace {

#define SWITCH(member) [](const ExtractSettings& s) { return s.member; }

// In the order of StatKind.
const StatInfo kStats[] = {
    {StatKind::PilotTotalPoints, StatSubject::kPilot, "Total Points", SWITCH(User.DoTotalPoints),
     "TotPts", "TopPts.txt", "TopPts.html", "<H2>Total Points</H2><BR>",
     "<H2>Total Points</H2><BR>", "Filtering pilot total points .",
     "Rankmere: Filtering Total Points ...",
     "total_points", kFigurePoints},
    {StatKind::PilotKillPoints, StatSubject::kPilot, "Kill Points", SWITCH(User.DoKillPoints),
     "KillPts", "KillPts.txt", "KillPts.html", "<H2>Kill Points</H2><BR>",
     "<H2>Kill Points</H2><BR>", "Filtering pilot kill points .",
     "Rankmere: Filtering Kill Points ...",
     "kill_points", kFigureKillPoints},
    {StatKind::PilotFlagPoints, StatSubject::kPilot, "Flag Points", SWITCH(User.DoFlagPoints),
     "FlagPts", "FlagPts.txt", "FlagPts.html", "<H2>Flag Points</H2><BR>",
     "<H2>Flag Points</H2><BR>", "Filtering pilot flag points .",
     "Rankmere: Filtering Flag Points ...",
     "flag_points", kFigureFlagPoints},
    {StatKind::PilotAvgKill, StatSubject::kPilot, "Average Kill", SWITCH(User.DoAvgKill),
     "AvgKill", "AvgKill.txt", "AvgKill.html", "<H2>Average Kill</H2><BR>",
     "<H2>Average Kill</H2><BR>", "Filtering pilot avg kill points .",
     "Rankmere: Filtering Avg Kills ...",
     "average_kill", kFigureKillPoints | kFigureKills},
    {StatKind::PilotWins, StatSubject::kPilot, "Wins", SWITCH(User.DoWins), "Wins", "Wins.txt",
     "Wins.html", "<H2>Most Wins</H2><BR>", "<H2>Most Wins</H2><BR>", "Filtering pilot wins .",
     "Rankmere: Filtering Most Wins ...",
     "wins", kFigureKills},
    {StatKind::PilotLosses, StatSubject::kPilot, "Losses", SWITCH(User.DoLosses), "Losses",
     "Losses.txt", "Losses.html", "<H2>Most Losses</H2><BR>", "<H2>Most Losses</H2><BR>",
     "Filtering pilot losses .", "Rankmere: Filtering Most Losses ...",
     "losses", kFigureDeaths},
    {StatKind::PilotRatio, StatSubject::kPilot, "Ratio", SWITCH(User.DoRatio), "Ratio",
     "Ratio.txt", "Ratio.html", "<H2>Win:Loss Ratio</H2><BR>", "<H2>Win:Loss Ratio</H2><BR>",
     "Filtering pilot ratio .", "Rankmere: Filtering Ratio ...",
     "ratio", kFigureKills | kFigureDeaths},
    {StatKind::PilotRating, StatSubject::kPilot, "Rating", SWITCH(User.DoRating), "Rating",
     "Rating.txt", "Rating.html", "<H2>Best Rating</H2><BR>", "<H2>Best Rating</H2><BR>",
     "Filtering pilot rating .", "Rankmere: Filtering Rating ...",
     "rating", kFigureKills | kFigureDeaths},
    {StatKind::SquadTotalPoints, StatSubject::kSquad, "Total Points", SWITCH(Squad.DoTotalPoints),
     "SqTotPts", "TopPts_Sq.txt", "TopPts_Sq.html", "<H2>Total Points</H2><BR>",
     "<H2>Squad Total Points</H2><BR>", "Filtering squad total points .",
     "Rankmere: Filtering Squad Total Points ...",
     "total_points", kFigurePoints | kFigureKillPoints | kFigureFlagPoints | kFigureMembers},
    {StatKind::SquadAvgPoints, StatSubject::kSquad, "Average Points", SWITCH(Squad.DoAvgPoints),
     "SqAvgPts", "AvgPts_Sq.txt", "AvgPts_Sq.html", "<H2>Average Points</H2><BR>",
     "<H2>Squad Average Points</H2><BR>", "Filtering squad average points .",
     "Rankmere: Filtering Squad Avg Points ...",
     "average_points", kFigurePoints | kFigureKillPoints | kFigureFlagPoints | kFigureMembers},
    {StatKind::SquadAvgKill, StatSubject::kSquad, "Average Kill", SWITCH(Squad.DoAvgKill),
     "SqAvgKill", "AvgKill_Sq.txt", "AvgKill_Sq.html", "<H2>Average Kill</H2><BR>",
     "<H2>Squad Average Kill</H2><BR>", "Filtering squad average kill .",
     "Rankmere: Filtering Squad Avg Kills ...",
     "average_kill", kFigureKillPoints | kFigureKills | kFigureMembers},
    {StatKind::SquadWins, StatSubject::kSquad, "Wins", SWITCH(Squad.DoWins), "SqWins",
     "Wins_Sq.txt", "Wins_Sq.html", "<H2>Most Wins</H2><BR>", "<H2>Squad Total Wins</H2><BR>",
     "Filtering squad wins .", "Rankmere: Filtering Squad Wins ...",
     "wins", kFigureKills | kFigureMembers},
    {StatKind::SquadLosses, StatSubject::kSquad, "Losses", SWITCH(Squad.DoLosses), "SqLosses",
     "Losses_Sq.txt", "Losses_Sq.html", "<H2>Most Losses</H2><BR>",
     "<H2>Squad Total Losses</H2><BR>", "Filtering squad losses .",
     "Rankmere: Filtering Squad Losses ...",
     "losses", kFigureDeaths | kFigureMembers},
    {StatKind::SquadRatio, StatSubject::kSquad, "Ratio", SWITCH(Squad.DoRatio), "SqRatio",
     "Ratio_Sq.txt", "Ratio_Sq.html", "<H2>Win:Loss Ratio</H2><BR>",
     "<H2>Squad W:L Ratio</H2><BR>", "Filtering squad ratio .",
     "Rankmere: Filtering Squad Ratio ...",
     "ratio", kFigureKills | kFigureDeaths | kFigureMembers},
    {StatKind::SquadRating, StatSubject::kSquad, "Rating", SWITCH(Squad.DoRating), "SqRating",
     "Rating_Sq.txt", "Rating_Sq.html", "<H2>Best Rating</H2><BR>",
     "<H2>Squad Average Rating</H2><BR>", "Filtering squad rating .",
     "Rankmere: Filtering Squad Rating ...",
     "rating", kFigureKillPoints | kFigureKills | kFigureDeaths | kFigureMembers},
    {StatKind::SquadMembers, StatSubject::kSquad, "Members", SWITCH(Squad.DoMembers), "SqMembers",
     "Members_Sq.txt", "Members_Sq.html", "<H2>Members</H2><BR>",
     "<H2>Squad Member Count</H2><BR>", "Filtering squad members .",
     "Rankmere: Filtering Squad Member Count ...",
     "members", kFigureMembers},
};

#undef SWITCH

}  // namespace

const StatInfo& Stat(StatKind kind) { return kStats[static_cast<int>(kind)]; }

}  // namespace zs
