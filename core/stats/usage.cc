#include "core/stats/usage.h"

#include <algorithm>
#include <limits>

namespace zs {

bool WantsPilotScan(const ExtractSettings::UsageSection& u) {
  return u.DoActivePlayers || u.DoNewPlayers || u.DoAllPlayers;
}

bool WantsScoreScan(const ExtractSettings::UsageSection& u) {
  return u.DoAllKills || u.DoAvgKill || u.DoAllKillPoints || u.DoAllFlagPoints || u.DoAllPoints;
}

void ScoreSums::AddTo(UsageFigures& figures) const {
  figures.AllKills += kills_;
  figures.AllKillPoints += static_cast<double>(kill_points_);
  figures.AllFlagPoints += static_cast<double>(flag_points_);
}

int64_t ConsoleSince(int64_t now, int32_t last_days) {
  const int64_t since = now - int64_t{last_days} * 86400;
  return std::clamp<int64_t>(since, 0, std::numeric_limits<uint32_t>::max());
}

}  // namespace zs
