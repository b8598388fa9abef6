// Texts that tallyhawk's end-to-end tests share: the console lines that open and close a run, as
// WithoutBuildDate leaves them, and settings that switch whole groups of lists off.
#pragma once

namespace zs::testing {

inline constexpr char kBanner[] =
    "Tallyhawk v0.2 Build <date>\n"
    "A command-line score extractor for Subspace, by Quillvane\n\n";
inline constexpr char kReadingSettings[] = "Loading settings from 'tallyhawk.ini' ... Done\n";
// The last line of a run that a fatal error ends.
inline constexpr char kErrorEnd[] = "*** Error occurred, exiting.  (Logged to error file)\n";
// The end of a run that gets through.
inline constexpr char kComplete[] = "\nScore extraction complete.\n\n";

// The [User] section with every pilot list off.
inline constexpr char kPilotListsOff[] =
    "[User]\nDoTotalPoints=0\nDoFlagPoints=0\nDoKillPoints=0\nDoAvgKill=0\nDoWins=0\n"
    "DoLosses=0\nDoRatio=0\nDoRating=0\n";
// The [Squad] section with every squad list off.
inline constexpr char kSquadListsOff[] =
    "[Squad]\nDoTotalPoints=0\nDoAvgPoints=0\nDoAvgKill=0\nDoWins=0\nDoLosses=0\nDoRatio=0\n"
    "DoRating=0\nDoMembers=0\n";
// The nine usage switches off, without the [Usage] heading, so that a test can put other usage
// keys under the same heading.
inline constexpr char kUsageSwitchesOff[] =
    "DoActivePlayers=0\nDoNewPlayers=0\nDoAllPoints=0\nDoAvgKill=0\nDoAllFlagPoints=0\n"
    "DoAllKillPoints=0\nDoAllKills=0\nDoAllPlayers=0\nDoAllSquads=0\n";

}  // namespace zs::testing
