// A zone of four pilots, three squads and five score records that the dialog program's extraction
// tests write to disk, with the reports it must give for score ID 3 on a clock frozen at
// Sat Jul 07 09:30:41 2001 in UTC, worked out by hand.
//
// Squads: 1 "Red", 2 "B&B", 5 "Idle" (no members).
// Pilots: 1 Ann (Red), 2 Bob (B&B), 3 "Cy<" (squad 9, which does not exist), 4 Dee (Red, no score).
// Scores, in file order (score ID, pilot, kills, deaths, kill points, flag points):
//   3 Ann 10 5 1000 200;  3 Bob 5 0 300 500;  4 Ann 7 7 70 7;  3 Cy 2 6 50 0;
//   3 pilot 77 (missing) 1 1 9 9.
// Created / last seen: Ann long ago / 100 s ago; Bob exactly 30 days ago / the same; Cy one second
// earlier than Bob; Dee in late June.
#pragma once

#include <cstdint>
#include <string>

namespace zs::testing {

inline constexpr int64_t kZoneNow = 994498241;  // Sat Jul 07 09:30:41 2001 UTC
inline constexpr char kZoneNowText[] = "2001-07-07 09:30:41";

// Writes user.dat, squad.dat and score.dat into `folder`.
void WriteSmallZone(const std::string& folder);

// "TopPts.txt" with TopX 100.
std::string ZoneTopPointsText();

// "stats_pilot.html" with TopX 100, MinKills 4 and every pilot list on.
std::string ZonePilotGroupPage();

// "Usage.txt" with every usage figure on; `since` is the period's start as the report prints it
// ("06/07/01" for the last 30 days), with the active and new players it counts.
std::string ZoneUsageText(const std::string& since, int active, int fresh);

}  // namespace zs::testing
