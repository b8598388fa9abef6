#include "core/passes/pilot_pass.h"

#include <span>
#include <string>
#include <vector>

#include "core/db/dialog_loaders.h"
#include "core/passes/list_pass.h"
#include "core/stats/pilot_stats.h"

namespace zs {
namespace console {
namespace {

// One pilot list being built, with the dots that a walk for it alone would echo.
struct PilotListBuild {
  StatKind kind;
  TopList list;
  uint64_t dots = 0;
  uint64_t last_percent = 0;
};

// Walks the records of state.CurrentScoreID once for every list of `builds`; the candidate rule
// and the value decide whether an entry could enter a list before its texts are made.
void WalkPilotLists(ConsoleState& state, std::span<PilotListBuild> builds) {
  RunReporter& reporter = state.reporter;
  IdTable<PilotRecord>& pilots = state.tables.Pilots;
  IdTable<SquadRecord>& squads = state.tables.Squads;
  const uint32_t top_x = state.settings.General.TopX;
  const uint32_t min_kills = state.settings.General.MinKills;
  const uint64_t size = state.tables.Scores.Size();
  const IdTable<ScoreRecord>& scores = state.tables.Scores;
  for (const ScoreRef ref : state.ScoresOf(state.CurrentScoreID)) {
    const ScoreRecord& score = scores.At(ref.score);
    // The slot of a score record is its record number.
    const uint64_t percent = uint64_t{score.RecordNumber} * 100 / size;
    for (PilotListBuild& build : builds) {
      if (!IsConsolePilotCandidate(build.kind, score, min_kills)) continue;
      const double value = ConsolePilotValue(build.kind, score);
      const bool enters = build.list.WouldEnter(value, top_x);
      const bool dot = percent != build.last_percent && percent % 10 == 0;
      if (enters) {
        const PilotRecord& pilot = pilots.At(ref.pilot);
        RankedEntry entry;
        entry.Name = pilot.Name;
        if (const SquadRecord* squad = squads.Get(pilot.SquadID)) entry.Squad = squad->Name;
        ComposeConsolePilotText(build.kind, score, value, reporter.Message());
        entry.ValueText = ShortText(reporter.Message().Text());
        reporter.ClearMessage();
        entry.Value = value;
        build.list.InsertRanked(entry, top_x);
      }
      if (dot) {
        ++build.dots;
        build.last_percent = percent;
      }
    }
  }
}

// The list's progress line, as if it had been echoed during its own walk; the list becomes
// state.top_list.
void TakePilotList(ConsoleState& state, PilotListBuild& build) {
  RunReporter& reporter = state.reporter;
  reporter.EchoText(Stat(build.kind).console_progress);
  reporter.EchoText(std::string(build.dots, '.'));
  reporter.EchoText(" Done\n");
  state.top_list = std::move(build.list);
}

}  // namespace

void CollectPilotList(ConsoleState& state, StatKind kind) {
  PilotListBuild build{kind, TopList()};
  WalkPilotLists(state, std::span<PilotListBuild>(&build, 1));
  TakePilotList(state, build);
}

void RunPilotPass(ConsoleState& state) {
  std::vector<PilotListBuild> builds;
  for (StatKind kind : kConsolePilotOrder)
    if (Stat(kind).enabled(state.settings)) builds.push_back(PilotListBuild{kind, TopList()});
  WalkPilotLists(state, builds);
  size_t next = 0;
  RunListPass(state, StatSubject::kPilot, kConsolePilotOrder, nullptr,
              [&](StatKind) { TakePilotList(state, builds[next++]); });
}

}  // namespace console

namespace dialog {

bool CollectPilotList(DialogState& state, DatFile& scores, StatKind kind) {
  state.host.SetCaption(Stat(kind).dialog_caption);
  state.host.SetBar(0);
  const uint32_t score_id = state.settings.General.ScoreID;
  const uint32_t top_x = state.settings.General.TopX;
  const uint32_t min_kills = state.settings.General.MinKills;
  return ReadScoreFile(scores, state.host, score_id, [&](const ScoreRecord& score) {
    if (!IsDialogPilotCandidate(kind, score, min_kills)) return;
    // The value decides before the pilot is looked up: most entries cannot enter.
    const double value = DialogPilotValue(kind, score);
    if (!state.top_list.WouldEnter(value, top_x)) return;
    const PilotRecord* pilot = state.Pilots.Get(score.UserID);
    if (pilot == nullptr) return;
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
