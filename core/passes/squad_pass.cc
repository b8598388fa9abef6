#include "core/passes/squad_pass.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "core/db/dialog_loaders.h"
#include "core/passes/list_pass.h"
#include "core/stats/candidates.h"
#include "core/stats/scan_progress.h"
#include "core/stats/squad_stats.h"

namespace zs {
namespace {

// A squad's share of one score ID's records, summed in integers: exact, in any order.
struct SquadSums {
  uint64_t kills = 0;
  uint64_t deaths = 0;
  uint64_t kill_points = 0;
  uint64_t flag_points = 0;

  void Add(const ScoreRecord& score) {
    kills += score.Kills;
    deaths += score.Deaths;
    kill_points += score.KillPoints;
    flag_points += score.FlagPoints;
  }
  void AddTo(SquadRecord& squad) const {
    squad.TotalKills += kills;
    squad.TotalDeaths += deaths;
    squad.TotalKillPoints += static_cast<double>(kill_points);
    squad.TotalFlagPoints += static_cast<double>(flag_points);
  }
};

}  // namespace

namespace console {

void AggregateSquads(ConsoleState& state) {
  ScoreTables& tables = state.tables;
  const ConsoleState::SquadMembers& members = state.Members();
  const size_t squad_count = tables.Squads.Count();
  state.reporter.EchoText("Compiling squad stats .");
  ScanDots dots(state.reporter);
  const uint64_t score_size = tables.Scores.Size();
  const IdPlaces<PilotRecord>& pilots = state.PilotPlaces();
  SlotShare share(score_size, 50);
  TenthsReached tenths;
  const std::span<const ScoreRecord> scores = state.ScoresOf(state.CurrentScoreID);
  // The sums gather in a small array of their own: looking up a squad for each record in
  // random order is what this walk waits for, and fewer cache lines wait less.
  std::vector<SquadSums> sums(squad_count);
  // Each record's pilot is found kAhead records early and its squad entry fetched meanwhile;
  // where pilots are found through a hash, its bucket is fetched kAhead records before that.
  constexpr size_t kAhead = 16;
  size_t pilot_ahead[kAhead];
  auto look_ahead = [&](size_t i) {
    if (i + kAhead < scores.size()) pilots.Prefetch(scores[i + kAhead].UserID);
    const size_t pilot = pilots.Find(scores[i].UserID);
    if (pilot != IdTable<PilotRecord>::kNotFound)
      __builtin_prefetch(&members.squad_of_pilot[pilot]);
    pilot_ahead[i % kAhead] = pilot;
  };
  for (size_t i = 0; i < std::min(kAhead, scores.size()); ++i) look_ahead(i);
  for (size_t i = 0; i < scores.size(); ++i) {
    const size_t pilot = pilot_ahead[i % kAhead];
    if (i + kAhead < scores.size()) look_ahead(i + kAhead);
    if (pilot == IdTable<PilotRecord>::kNotFound) continue;
    const uint32_t squad = members.squad_of_pilot[pilot];
    if (squad == ConsoleState::SquadMembers::kNoSquad) continue;
    const ScoreRecord& score = scores[i];
    sums[squad].Add(score);
    if (!tenths.Complete(50)) tenths.Add(share.At(score.RecordNumber));
  }
  tenths.EchoTo(dots);
  for (size_t i = 0; i < squad_count; ++i) {
    SquadRecord& squad = tables.Squads.At(i);
    // Every pilot with a squad counts as a member, whatever its scores.
    squad.MemberCount = members.count[i];
    squad.TotalKills = squad.TotalDeaths = 0;
    squad.TotalKillPoints = squad.TotalFlagPoints = 0;
    sums[i].AddTo(squad);
  }
  for (uint64_t percent : members.dot_percents) dots.AtPercent(percent);
  state.reporter.EchoText(" Done\n");
}

namespace {

// One squad list being built, with the dots that a walk for it alone would echo.
struct SquadListBuild {
  StatKind kind;
  Candidates candidates;
  TenthsReached tenths;
};

// Walks the aggregated squads once for every list of `builds`; the texts are made for the rows
// that stay, when the list is taken.
void WalkSquadLists(ConsoleState& state, std::span<SquadListBuild> builds) {
  const SquadBounds bounds{state.settings.Squad.MinMembers, state.settings.General.MinKills};
  IdTable<SquadRecord>& squads = state.tables.Squads;
  squads.Settle();
  const size_t count = squads.Count();
  SlotShare share(squads.Size(), 100);
  for (SquadListBuild& build : builds) build.candidates.Reserve(count);
  for (size_t place = 0; place < count; ++place) {
    const SquadRecord& squad = squads.At(place);
    const uint32_t slot = squads.IdAt(place);
    const uint64_t percent = share.At(slot);
    for (SquadListBuild& build : builds) {
      if (!IsConsoleSquadCandidate(build.kind, squad, bounds)) continue;
      const double value = ConsoleSquadValue(build.kind, squad);
      if (build.candidates.MayEnter(value, slot))
        build.candidates.Add(value, slot, static_cast<uint32_t>(place));
      build.tenths.Add(percent);
    }
  }
}

// The list's progress line, as if it had been echoed during its own walk; the kept candidates
// become state.top_list, their rows made when a report first reads them.
void TakeSquadList(ConsoleState& state, SquadListBuild& build) {
  RunReporter& reporter = state.reporter;
  const IdTable<SquadRecord>& squads = state.tables.Squads;
  const StatKind kind = build.kind;
  state.top_list.TakeCandidates(
      std::move(build.candidates),
      [&squads, kind, message = MessageBuffer()](std::span<const Candidates::Offer> kept,
                                                 size_t i) mutable {
        const Candidates::Offer& offer = kept[i];
        const SquadRecord& squad = squads.At(offer.source);
        RankedEntry entry;
        entry.Name = squad.Name;
        ComposeConsoleSquadText(kind, squad, offer.value, message);
        entry.ValueText = ShortText(message.Text());
        message.Clear();
        entry.Value = offer.value;
        return entry;
      });
  reporter.EchoText(Stat(kind).console_progress);
  reporter.EchoText(std::string(build.tenths.Count(), '.'));
  reporter.EchoText(" Done\n");
}

}  // namespace

void CollectSquadList(ConsoleState& state, StatKind kind) {
  SquadListBuild build{kind, Candidates(state.settings.General.TopX), TenthsReached()};
  WalkSquadLists(state, std::span<SquadListBuild>(&build, 1));
  TakeSquadList(state, build);
}

void RunSquadPass(ConsoleState& state) {
  std::vector<SquadListBuild> builds;
  for (StatKind kind : kConsoleSquadOrder)
    if (Stat(kind).enabled(state.settings)) builds.push_back(
          SquadListBuild{kind, Candidates(state.settings.General.TopX), TenthsReached()});
  size_t next = 0;
  RunListPass(
      state, StatSubject::kSquad, kConsoleSquadOrder,
      [&] {
        AggregateSquads(state);
        WalkSquadLists(state, builds);
      },
      [&](StatKind) { TakeSquadList(state, builds[next++]); });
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
  std::vector<SquadSums> sums(state.Squads.Count());
  std::vector<size_t> pilot_of;
  auto add = [&](std::span<const ScoreRecord> batch) {
    // The pilots' squads are scattered: all are found first, and each fetched a few ahead.
    constexpr size_t kAhead = 16;
    pilot_of.resize(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) pilot_of[i] = pilot_places.Find(batch[i].UserID);
    for (size_t i = 0; i < batch.size(); ++i) {
      if (i + kAhead < batch.size() && pilot_of[i + kAhead] != IdTable<PilotRecord>::kNotFound)
        __builtin_prefetch(&squad_of_pilot[pilot_of[i + kAhead]]);
      const size_t pilot = pilot_of[i];
      if (pilot == IdTable<PilotRecord>::kNotFound || squad_of_pilot[pilot] == kNoSquad) continue;
      sums[squad_of_pilot[pilot]].Add(batch[i]);
    }
  };
  const bool whole = ReadScoreFile(*scores, state.host, score_id, add);
  // What the records before a malformed one add stays added.
  for (size_t i = 0; i < sums.size(); ++i) sums[i].AddTo(state.Squads.At(i));
  return whole;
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
