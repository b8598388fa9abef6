#include "core/stats/pilot_pass.h"

#include "core/db/dialog_loaders.h"
#include "core/reports/list_writers.h"
#include "core/stats/pilot_stats.h"

namespace zs {
namespace console {

void CollectPilotList(ConsoleState& state, StatKind kind) {
  RunReporter& reporter = state.reporter;
  reporter.EchoText(Stat(kind).console_progress);
  TopList& list = state.top_list;
  list.ClearTopList();
  const uint32_t top_x = state.settings.General.TopX;
  const uint32_t min_kills = state.settings.General.MinKills;
  const uint64_t size = state.tables.Scores.Size();
  uint64_t last_percent = 0;
  for (const ScoreRecord* score : state.ScoresOf(state.CurrentScoreID)) {
    const PilotRecord* pilot = state.tables.Pilots.Get(score->UserID);
    if (pilot == nullptr || !IsConsolePilotCandidate(kind, *score, min_kills)) continue;
    const double value = ConsolePilotValue(kind, *score);
    // An entry that cannot enter is dropped before its texts are made.
    if (list.WouldEnter(value, top_x)) {
      RankedEntry entry;
      entry.Name = pilot->Name;
      if (const SquadRecord* squad = state.tables.Squads.Get(pilot->SquadID))
        entry.Squad = squad->Name;
      ComposeConsolePilotText(kind, *score, value, reporter.Message());
      entry.ValueText = ShortText(reporter.Message().Text());
      reporter.ClearMessage();
      entry.Value = value;
      list.InsertRanked(entry, top_x);
    }
    // The slot of a score record is its record number.
    const uint64_t percent = uint64_t{score->RecordNumber} * 100 / size;
    if (percent != last_percent && percent % 10 == 0) {
      reporter.EchoText(".");
      last_percent = percent;
    }
  }
  reporter.EchoText(" Done\n");
}

void RunPilotPass(ConsoleState& state) {
  RunListPass(state, StatSubject::kPilot, kConsolePilotOrder, nullptr,
              [&](StatKind kind) { CollectPilotList(state, kind); });
}

}  // namespace console

namespace dialog {

bool CollectPilotList(DialogState& state, DatFile& scores, StatKind kind) {
  state.host.SetCaption(Stat(kind).dialog_caption);
  state.host.SetBar(0);
  const uint32_t score_id = state.settings.General.ScoreID;
  const uint32_t top_x = state.settings.General.TopX;
  const uint32_t min_kills = state.settings.General.MinKills;
  return ReadScoreFile(scores, state.host, [&](const ScoreRecord& score) {
    if (score.ScoreID != score_id || !IsDialogPilotCandidate(kind, score, min_kills)) return;
    const PilotRecord* pilot = state.Pilots.Get(score.UserID);
    if (pilot == nullptr) return;
    const double value = DialogPilotValue(kind, score);
    if (!state.top_list.WouldEnter(value, top_x)) return;
    RankedEntry entry;
    entry.Name = pilot->Name;
    const SquadRecord* squad = state.Squads.Get(pilot->SquadID);
    entry.Squad = squad ? squad->Name : NameText(std::string_view(" "));
    entry.ValueText = ShortText(DialogPilotText(kind, score, value));
    entry.Value = value;
    state.top_list.InsertRanked(entry, top_x);
  });
}

bool RunPilotPass(DialogState& state) {
  std::unique_ptr<DatFile> scores =
      OpenFileOrWarn(state.files, state.settings.General.DatScore, state.host);
  if (!scores) return false;
  // A malformed score file spoils only the list being read; the next one reads the file again.
  return RunListPass(state, StatSubject::kPilot, kDialogPilotOrder, [&](StatKind kind) {
    scores->SeekToStart();
    return CollectPilotList(state, *scores, kind);
  });
}

}  // namespace dialog
}  // namespace zs
