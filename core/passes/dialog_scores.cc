/*
 * Gives the dialog program's passes the score database's results without a new read for each pass.
 * TakeScoreFile replays the noted bar positions and boxes when state.scores holds a read that
 * covers the request; otherwise ReadScores reads the file anew. That read fills a tally for each
 * half of the file, merges them and keeps the one score ID's result in state.scores. The pilot and
 * squad tables must be loaded beforehand, because ReadScores builds its place lookups from them.
 */
#include "core/passes/dialog_scores.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/db/dialog_loaders.h"
#include "core/db/record_layout.h"
#include "core/passes/score_tally.h"

namespace zs {

bool DialogScoreUses::Covers(const DialogScoreUses& other) const {
  for (StatKind kind : other.pilot_kinds)
    if (std::find(pilot_kinds.begin(), pilot_kinds.end(), kind) == pilot_kinds.end()) return false;
  // Sums are compared by implication: a read with squad sums covers a request without them, but
  // not the reverse.
  return (squad_sums || !other.squad_sums) && (usage_sums || !other.usage_sums);
}

namespace dialog {
namespace {

// Passes every call on to the dialog's host, noting the bar positions and boxes shown.
class NotingHost final : public DialogHost {
 public:
  NotingHost(DialogHost& host, std::vector<DialogScores::Shown>& shown)
      : host_(host), shown_(shown) {}

  void SetCaption(std::string_view caption) override { host_.SetCaption(caption); }
  void SetBar(int position) override {
    // Left without text, the entry counts as a bar position when TakeScoreFile replays it; a box
    // has text set even when its message is empty.
    shown_.push_back(DialogScores::Shown{position, std::nullopt, {}, MessageIcon::kError});
    host_.SetBar(position);
  }
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
    shown_.push_back(DialogScores::Shown{0, std::string(text), std::string(caption), icon});
    host_.ShowMessage(text, caption, icon);
  }

 private:
  DialogHost& host_;
  std::vector<DialogScores::Shown>& shown_;
};

DialogScoreUses Union(const DialogScoreUses& a, const DialogScoreUses& b) {
  DialogScoreUses both;
  // Walking the fixed order keeps the result in kDialogPilotOrder, however a and b overlap, and
  // adds a kind that both ask for just once.
  for (StatKind kind : kDialogPilotOrder) {
    const DialogScoreUses just{{kind}, false, false};
    if (a.Covers(just) || b.Covers(just)) both.pilot_kinds.push_back(kind);
  }
  both.squad_sums = a.squad_sums || b.squad_sums;
  both.usage_sums = a.usage_sums || b.usage_sums;
  return both;
}

// By a pilot's place in the settled table, the place of its squad, or TallyPlan::kNoSquad.
std::vector<uint32_t> SquadOfEveryPilot(const DialogState& state) {
  const IdPlaces<SquadRecord> squads(state.Squads);
  std::vector<uint32_t> squad_of_pilot(state.Pilots.Count(), TallyPlan::kNoSquad);
  for (size_t i = 0; i < squad_of_pilot.size(); ++i) {
    const size_t squad = squads.Find(state.Pilots.At(i).SquadID);
    if (squad != IdTable<SquadRecord>::kNotFound) squad_of_pilot[i] = static_cast<uint32_t>(squad);
  }
  return squad_of_pilot;
}

void ReadScores(DialogState& state, DatFile& file, const DialogScoreUses& uses) {
  DialogScores& read = state.scores.emplace();
  read.uses = uses;
  state.Pilots.Settle();
  state.Squads.Settle();
  const IdPlaces<PilotRecord> pilots(state.Pilots);
  const uint32_t score_id = state.settings.General.ScoreID;
  TallyPlan plan;
  plan.pilots = &pilots;
  plan.rules = &kDialogPilotRules;
  plan.pilot_kinds = uses.pilot_kinds;
  plan.top_x = state.settings.General.TopX;
  plan.min_kills = state.settings.General.MinKills;
  plan.only_score_id = score_id;
  // Declared outside the branch because the plan keeps only a pointer into it, which has to stay
  // valid for as long as the tallies use the plan.
  std::vector<uint32_t> squad_of_pilot;
  if (uses.squad_sums) {
    squad_of_pilot = SquadOfEveryPilot(state);
    plan.squad_of_pilot = squad_of_pilot.data();
    plan.squad_count = state.Squads.Count();
  }
  ScoreTally tally(plan);
  ScoreTally later(plan);
  const uint64_t size = file.Length() / kScoreRecordSize + 1;
  tally.Start(size);
  later.Start(size);
  // The dialog's lists rank ties in the order the records are read, where the console's rank
  // them by record number: the tally is given each record's place in the file as its number.
  const auto numbered = [](ScoreTally& into, std::vector<ScoreRecord>& mine) {
    // The tally and buffer are captured by reference and must outlive the read; each half gets its
    // own pair, so the halves never write to the same one.
    return [&into, &mine](std::span<const ScoreRecord> batch, std::span<const uint64_t> places) {
      mine.assign(batch.begin(), batch.end());
      for (size_t i = 0; i < mine.size(); ++i)
        mine[i].RecordNumber = static_cast<uint32_t>(places[i]);
      into.Take(mine);
    };
  };
  std::vector<ScoreRecord> mine;
  std::vector<ScoreRecord> later_mine;
  NotingHost host(state.host, read.shown);
  file.SeekToStart();
  ScoreTotals every;
  const HalvesRead halves =
      ReadScoreFile(file, host, score_id, numbered(tally, mine), numbered(later, later_mine),
                    uses.usage_sums ? &every : nullptr);
  read.whole = halves.whole;
  // Merged on this thread: the other half's thread has ended.
  if (halves.second_follows) tally.Merge(std::move(later));
  read.usage.Add(every);
  read.read_failure = halves.read_failure;
  ZoneScores scores = tally.Finish();
  // Finish can hand back a score ID of few records with those records kept but not yet tallied, so
  // the tally is started again to work through them.
  tally.Start(size);
  if (ScoreIdTally* found = scores.Find(score_id)) {
    tally.TallyKept(*found);
    read.tally = std::move(*found);
  } else {
    read.tally = NewScoreIdTally(plan, score_id);
  }
}

}  // namespace

DialogScoreUses ScoreUsesOf(const DialogState& state) {
  const ExtractSettings& settings = state.settings;
  DialogScoreUses uses;
  if (state.Pilots.Size() > 0) {
    for (StatKind kind : kDialogPilotOrder)
      if (Stat(kind).enabled.On(settings)) uses.pilot_kinds.push_back(kind);
  }
  uses.squad_sums = settings.AnySquadList() && state.Squads.Size() > 0;
  uses.usage_sums = WantsScoreScan(settings);
  return uses;
}

bool TakeScoreFile(DialogState& state, DatFile& scores, const DialogScoreUses& uses) {
  if (!state.scores || !state.scores->uses.Covers(uses)) {
    // Adding what the settings ask lets one pass's read serve the later ones: a request for pilot
    // kinds alone also tallies squad sums when a squad list is on and squads are loaded.
    ReadScores(state, scores, Union(ScoreUsesOf(state), uses));
    return state.scores->whole;
  }
  for (const DialogScores::Shown& shown : state.scores->shown) {
    if (shown.text) {
      state.host.ShowMessage(*shown.text, shown.caption, shown.icon);
    } else {
      state.host.SetBar(shown.bar);
    }
  }
  // A failed read is not tried again while its uses cover the request: its box is shown again and
  // false is returned again.
  return state.scores->whole;
}

}  // namespace dialog
}  // namespace zs
