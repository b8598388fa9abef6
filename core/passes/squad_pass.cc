#include "core/passes/squad_pass.h"

#include <vector>

#include "core/db/dialog_loaders.h"
#include "core/passes/list_pass.h"
#include "core/stats/scan_progress.h"
#include "core/stats/squad_stats.h"

namespace zs {
namespace {

void AddScore(SquadRecord& squad, const ScoreRecord& score) {
  squad.TotalKills += score.Kills;
  squad.TotalDeaths += score.Deaths;
  squad.TotalKillPoints += static_cast<double>(score.KillPoints);
  squad.TotalFlagPoints += static_cast<double>(score.FlagPoints);
}

}  // namespace

namespace console {

void AggregateSquads(ConsoleState& state) {
  ScoreTables& tables = state.tables;
  const ConsoleState::SquadMembers& members = state.Members();
  for (size_t i = 0; i < tables.Squads.Count(); ++i) {
    SquadRecord& squad = tables.Squads.At(i);
    squad.MemberCount = 0;
    squad.TotalKills = squad.TotalDeaths = 0;
    squad.TotalKillPoints = squad.TotalFlagPoints = 0;
  }
  state.reporter.EchoText("Compiling squad stats .");
  ScanDots dots(state.reporter);
  const uint64_t score_size = tables.Scores.Size();
  const IdPlaces<PilotRecord>& pilots = state.PilotPlaces();
  for (const ScoreRecord& score : state.ScoresOf(state.CurrentScoreID)) {
    const size_t pilot = pilots.Find(score.UserID);
    if (pilot == IdTable<PilotRecord>::kNotFound) continue;
    const uint32_t squad = members.squad_of_pilot[pilot];
    if (squad == ConsoleState::SquadMembers::kNoSquad) continue;
    AddScore(tables.Squads.At(squad), score);
    dots.After(score.RecordNumber, score_size, 50);
  }
  // Every pilot with a squad counts as a member, whatever its scores.
  for (size_t i = 0; i < tables.Squads.Count(); ++i)
    tables.Squads.At(i).MemberCount = members.count[i];
  for (uint64_t percent : members.dot_percents) dots.AtPercent(percent);
  state.reporter.EchoText(" Done\n");
}

void CollectSquadList(ConsoleState& state, StatKind kind) {
  RunReporter& reporter = state.reporter;
  reporter.EchoText(Stat(kind).console_progress);
  TopList& list = state.top_list;
  list.ClearTopList();
  const uint32_t top_x = state.settings.General.TopX;
  const SquadBounds bounds{state.settings.Squad.MinMembers, state.settings.General.MinKills};
  const uint64_t size = state.tables.Squads.Size();
  ScanDots dots(reporter);
  for (auto [slot, squad] : state.tables.Squads) {
    if (!IsConsoleSquadCandidate(kind, squad, bounds)) continue;
    const double value = ConsoleSquadValue(kind, squad);
    if (list.WouldEnter(value, top_x)) {
      RankedEntry entry;
      entry.Name = squad.Name;
      ComposeConsoleSquadText(kind, squad, value, reporter.Message());
      entry.ValueText = ShortText(reporter.Message().Text());
      reporter.ClearMessage();
      entry.Value = value;
      list.InsertRanked(entry, top_x);
    }
    dots.After(slot, size, 100);
  }
  reporter.EchoText(" Done\n");
}

void RunSquadPass(ConsoleState& state) {
  RunListPass(state, StatSubject::kSquad, kConsoleSquadOrder, [&] { AggregateSquads(state); },
              [&](StatKind kind) { CollectSquadList(state, kind); });
}

}  // namespace console

namespace dialog {

bool AggregateSquads(DialogState& state) {
  std::unique_ptr<DatFile> scores =
      OpenFileOrWarn(state.files, state.settings.General.DatScore, state.host);
  if (!scores) return false;
  state.host.SetCaption("Rankmere: Computing Squad Stats ...");
  state.host.SetBar(0);
  const uint32_t score_id = state.settings.General.ScoreID;
  // Each pilot's squad, by the pilot's place, found once: the scores then touch a small array
  // instead of the pilot records themselves.
  state.Pilots.Settle();
  state.Squads.Settle();
  constexpr uint32_t kNoSquad = ~uint32_t{0};
  const IdPlaces<SquadRecord> squad_places(state.Squads);
  std::vector<uint32_t> squad_of_pilot(state.Pilots.Count(), kNoSquad);
  for (size_t i = 0; i < squad_of_pilot.size(); ++i) {
    const size_t squad = squad_places.Find(state.Pilots.At(i).SquadID);
    if (squad != IdTable<SquadRecord>::kNotFound) squad_of_pilot[i] = static_cast<uint32_t>(squad);
  }
  const IdPlaces<PilotRecord> pilot_places(state.Pilots);
  return ReadScoreFile(*scores, state.host, score_id, [&](const ScoreRecord& score) {
    const size_t pilot = pilot_places.Find(score.UserID);
    if (pilot == IdTable<PilotRecord>::kNotFound || squad_of_pilot[pilot] == kNoSquad) return;
    AddScore(state.Squads.At(squad_of_pilot[pilot]), score);
  });
}

void CollectSquadList(DialogState& state, StatKind kind) {
  state.host.SetCaption(Stat(kind).dialog_caption);
  state.host.SetBar(0);
  const uint32_t top_x = state.settings.General.TopX;
  const SquadBounds bounds{state.settings.Squad.MinMembers, state.settings.General.MinKills};
  SlotBar bar(state.host, state.Squads.Size());
  for (auto [slot, squad] : state.Squads) {
    if (IsDialogSquadCandidate(kind, squad, bounds)) {
      const double value = DialogSquadValue(kind, squad);
      if (state.top_list.WouldEnter(value, top_x)) {
        RankedEntry entry;
        entry.Name = squad.Name;
        entry.ValueText = ShortText(DialogSquadText(kind, squad, value));
        entry.Value = value;
        state.top_list.InsertRanked(entry, top_x);
      }
    }
    bar.Through(slot);
  }
  bar.ThroughEnd();
}

bool RunSquadPass(DialogState& state) {
  if (!AggregateSquads(state)) return false;
  return RunListPass(state, StatSubject::kSquad, kDialogSquadOrder, [&](StatKind kind) {
    CollectSquadList(state, kind);
    return true;
  });
}

}  // namespace dialog
}  // namespace zs
