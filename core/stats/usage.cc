/*
 * Tells from the enabled usage figures which scans a usage pass needs, moves the score sums into
 * the figures and works out where the period of active and new players starts. One enabled switch
 * in a group is enough to want that group's scan. AddTo adds to what the figures already hold, so
 * a finished sum must be handed over only once.
 */
#include "core/stats/usage.h"

#include <algorithm>
#include <limits>
#include <span>

namespace zs {

namespace {

// The figures counted from the pilots, and those summed from the score records.
constexpr Switch kPilotFigures[] = {SettingId::kUsageDoActivePlayers,
                                    SettingId::kUsageDoNewPlayers, SettingId::kUsageDoAllPlayers};
constexpr Switch kScoreFigures[] = {SettingId::kUsageDoAllKills, SettingId::kUsageDoAvgKill,
                                    SettingId::kUsageDoAllKillPoints,
                                    SettingId::kUsageDoAllFlagPoints, SettingId::kUsageDoAllPoints};

bool AnyOn(std::span<const Switch> figures, const ExtractSettings& settings) {
  return std::any_of(figures.begin(), figures.end(),
                     [&](const Switch& figure) { return figure.On(settings); });
}

}  // namespace

bool WantsPilotScan(const ExtractSettings& settings) { return AnyOn(kPilotFigures, settings); }

bool WantsScoreScan(const ExtractSettings& settings) { return AnyOn(kScoreFigures, settings); }

void ScoreSums::AddTo(UsageFigures& figures) const {
  figures.AllKills += kills_;
  figures.AllKillPoints += static_cast<double>(kill_points_);
  figures.AllFlagPoints += static_cast<double>(flag_points_);
}

int64_t ConsoleSince(int64_t now, int32_t last_days) {
  // The product is taken in 64 bits: 32767 days make 2,831,068,800 seconds, more than an int32_t
  // holds.
  const int64_t since = now - int64_t{last_days} * 86400;
  return std::clamp<int64_t>(since, 0, std::numeric_limits<uint32_t>::max());
}

}  // namespace zs
