/*
 * Computes the zone-wide usage figures and passes them to the usage reports, once for each
 * program. Pilots, squads and scores are handled as separate parts, each only when the settings
 * ask for it; a part not asked for keeps what a fresh UsageFigures holds. The console side adds
 * score sums that were tallied earlier and cannot report failure, while the dialog side reads the
 * score file itself and returns false when that fails.
 */
#include "core/passes/usage_pass.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "core/db/dialog_loaders.h"
#include "core/passes/dialog_scores.h"
#include "core/reports/usage_report.h"
#include "core/stats/scan_progress.h"

namespace zs {
namespace console {

UsageFigures TallyUsageFigures(const ConsoleState& state) {
  const ExtractSettings::UsageSection& usage = state.settings.Usage;
  const ScoreTables& tables = state.tables;
  UsageFigures figures;
  figures.RunTime = state.clock.Now();
  if (WantsPilotScan(state.settings)) {
    figures.Since = ConsoleSince(state.clock.Now(), usage.LastDays);
    for (size_t place = 0; place < tables.Pilots.Count(); ++place) {
      const PilotRecord& pilot = tables.Pilots.At(place);
      ++figures.AllPlayers;
      // A time equal to Since is inside the period, and the two tests are independent: a pilot
      // created and last seen within it adds to both counts.
      if (pilot.Created >= figures.Since) ++figures.NewPlayers;
      if (pilot.LastSeen >= figures.Since) ++figures.ActivePlayers;
    }
  }
  if (usage.DoAllSquads) figures.AllSquads = tables.Squads.Count();
  // The sums were made while the records were read, so no record is walked here.
  if (WantsScoreScan(state.settings)) state.scores.usage.AddTo(figures);
  return figures;
}

UsageFigures ComputeUsageFigures(ConsoleState& state) {
  const ExtractSettings::UsageSection& usage = state.settings.Usage;
  state.reporter.EchoText("Compiling usage stats ...");
  // Has to come before the tally, which needs a settled table and takes the state as const.
  state.tables.Pilots.Settle();
  const UsageFigures figures = TallyUsageFigures(state);
  // The figures are complete by now; the dots only replay each walk. They go by table slots
  // (Size), not by entries (Count), under the same conditions as the tally.
  if (WantsPilotScan(state.settings))
    ScanDots(state.reporter).AfterEverySlot(state.tables.Pilots.Size(), 33);
  if (usage.DoAllSquads) ScanDots(state.reporter).AfterEverySlot(state.tables.Squads.Size(), 33);
  if (WantsScoreScan(state.settings))
    ScanDots(state.reporter).AfterEverySlot(state.scores.size, 33);
  state.reporter.EchoText(" Done\n");
  return figures;
}

void RunUsagePass(ConsoleState& state) {
  const UsageFigures figures = ComputeUsageFigures(state);
  WriteUsageReports(state.RunReport(), figures);
}

}  // namespace console

namespace dialog {

int64_t DialogSince(const DialogState& state) {
  // Widening LastDays first keeps the product in 64 bits: 30000 days make 2592000000 seconds, more
  // than a signed 32-bit number holds.
  if (!state.period.UseSinceDate)
    return state.clock.Now() - int64_t{state.settings.Usage.LastDays} * 86400;
  std::tm midnight{};
  // A tm counts years from 1900, so 2024 becomes 124. Its months count from 0, and SinceMonth goes
  // in unchanged, so it must already be zero-based.
  midnight.tm_year = state.period.SinceYear - 1900;
  midnight.tm_mon = state.period.SinceMonth;
  midnight.tm_mday = state.period.SinceDay;
  midnight.tm_isdst = -1;  // the system decides daylight saving for that date
  return static_cast<int64_t>(std::mktime(&midnight));
}

bool ComputeUsageFigures(DialogState& state, UsageFigures& figures) {
  const ExtractSettings::UsageSection& usage = state.settings.Usage;
  figures = UsageFigures();
  if (WantsPilotScan(state.settings)) {
    figures.Since = DialogSince(state);
    // Times are compared as signed 32-bit numbers; the start is held within their range.
    const int32_t since = static_cast<int32_t>(std::clamp<int64_t>(
        figures.Since, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    state.host.SetCaption("Rankmere: Filtering User Database ...");
    state.host.SetBar(0);
    SlotBar bar(state.host, state.Pilots.Size());
    for (auto [slot, pilot] : state.Pilots) {
      ++figures.AllPlayers;
      // The cast keeps the low 32 bits as a signed number: a stored 4294967295 compares as -1,
      // before any start of 0 or later.
      if (static_cast<int32_t>(pilot.Created) >= since) ++figures.NewPlayers;
      if (static_cast<int32_t>(pilot.LastSeen) >= since) ++figures.ActivePlayers;
      bar.Through(slot);
    }
    bar.ThroughEnd();
  }
  if (usage.DoAllSquads) {
    state.host.SetCaption("Rankmere: Filtering Squad Database ...");
    state.host.SetBar(0);
    figures.AllSquads = state.Squads.Count();
    // The count needs no walk, so the bar goes to its end in one step.
    SlotBar(state.host, state.Squads.Size()).ThroughEnd();
  }
  if (WantsScoreScan(state.settings)) {
    state.host.SetCaption("Rankmere: Filtering Score Database ...");
    state.host.SetBar(0);
    std::unique_ptr<DatFile> scores =
        OpenFileOrWarn(state.files, state.settings.General.DatScore, state.host);
    // The pilot and squad figures are already filled in at this point, so a false result leaves
    // the caller with partial figures.
    if (!scores) return false;
    DialogScoreUses uses;
    uses.usage_sums = true;
    const bool whole = TakeScoreFile(state, *scores, uses);
    // The records before a malformed one count all the same.
    state.scores->usage.AddTo(figures);
    if (!whole) return false;
  }
  return true;
}

bool RunUsagePass(DialogState& state) {
  UsageFigures figures;
  // Returning here keeps partial figures out of the report.
  if (!ComputeUsageFigures(state, figures)) return false;
  return WriteUsageReports(state.host, state.clock, state.settings, figures);
}

}  // namespace dialog
}  // namespace zs
