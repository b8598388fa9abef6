// Every option of one extraction, one field per settings key, grouped by the section that holds
// the key (the same key in two sections names two fields). The initializers are the defaults.
#pragma once

#include <cstdint>
#include <string>

namespace zs {

inline constexpr char kDefaultNameCharset[] = "windows-1252";

struct ExtractSettings {
  struct GeneralSection {
    std::string DatUser = "user.dat";
    std::string DatSquad = "squad.dat";
    std::string DatScore = "score.dat";
    uint32_t ScoreID = 0;  // 0: every score ID found
    uint32_t MinKills = 50;
    uint32_t TopX = 100;
  };
  struct UserSection {
    bool DoTotalPoints = true;
    bool DoFlagPoints = true;
    bool DoKillPoints = true;
    bool DoAvgKill = true;
    bool DoWins = true;
    bool DoLosses = true;
    bool DoRatio = true;
    bool DoRating = true;
  };
  struct SquadSection {
    uint32_t MinMembers = 5;
    bool DoTotalPoints = true;
    bool DoAvgPoints = true;
    bool DoAvgKill = true;
    bool DoWins = true;
    bool DoLosses = true;
    bool DoRatio = true;
    bool DoRating = true;
    bool DoMembers = true;
  };
  struct UsageSection {
    int32_t LastDays = 30;
    bool DoActivePlayers = true;
    bool DoNewPlayers = true;
    bool DoAllPoints = true;
    bool DoAvgKill = true;
    bool DoAllFlagPoints = true;
    bool DoAllKillPoints = true;
    bool DoAllKills = true;
    bool DoAllPlayers = true;
    bool DoAllSquads = true;
  };
  struct OutputSection {
    bool Text = false;
    bool HTML = false;
    bool HTMLGroup = true;
    bool Footer = true;
    std::string StyleSheet;
    // When set, every HTML page declares it as its character encoding.
    std::string Charset;
    std::string Directory;  // empty, or ending in the path separator once loaded
    bool UseSubDir = false;
    // The publishing additions, each off until set: a page linking every report of the run,
    // the phone viewport line in every page, the JSON files, and pilots left out of the lists.
    bool Index = false;
    std::string Title = "Zone statistics";  // of the index page
    bool Viewport = false;
    // How the databases' 8-bit names are read where an output must be UTF-8 (index, JSON).
    std::string NameCharset = kDefaultNameCharset;
    bool JSON = false;
    std::string Exclude;  // a file of pilot names, one a line
  };

  GeneralSection General;
  UserSection User;
  SquadSection Squad;
  UsageSection Usage;
  OutputSection Output;

  bool AnyPilotList() const {
    return User.DoTotalPoints || User.DoFlagPoints || User.DoKillPoints || User.DoAvgKill ||
           User.DoWins || User.DoLosses || User.DoRatio || User.DoRating;
  }
  bool AnySquadList() const {
    return Squad.DoTotalPoints || Squad.DoAvgPoints || Squad.DoAvgKill || Squad.DoWins ||
           Squad.DoLosses || Squad.DoRatio || Squad.DoRating || Squad.DoMembers;
  }
  // Whether a list is written in some form.
  bool AnyListForm() const {
    return Output.Text || Output.HTML || Output.HTMLGroup || Output.JSON;
  }
  bool AnyUsageFigure() const {
    return Usage.DoActivePlayers || Usage.DoNewPlayers || Usage.DoAllPoints || Usage.DoAvgKill ||
           Usage.DoAllFlagPoints || Usage.DoAllKillPoints || Usage.DoAllKills ||
           Usage.DoAllPlayers || Usage.DoAllSquads;
  }
};

}  // namespace zs
