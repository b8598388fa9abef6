#include "core/passes/pilot_pass.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/db/dialog_loaders.h"
#include "core/passes/dialog_scores.h"
#include "core/passes/list_pass.h"
#include "core/passes/score_tally.h"
#include "core/stats/candidates.h"
#include "core/stats/pilot_stats.h"
#include "core/stats/scan_progress.h"

namespace zs {
namespace {

// The score record a pilot list's offer came from, as far as its value text needs it beside
// the value: the kills and deaths.
ScoreRecord RecordOf(const Candidates::Offer& offer) {
  ScoreRecord score;
  score.RecordNumber = offer.slot;
  score.Kills = offer.kills;
  score.Deaths = offer.deaths;
  return score;
}

}  // namespace

namespace console {
namespace {

// Makes the rows of a list of `kind`, kept[0] first and each once, in order.
class PilotRowMaker {
 public:
  PilotRowMaker(const ConsoleState& state, StatKind kind)
      : pilots_(state.tables.Pilots),
        squads_(state.tables.Squads),
        compose_(PilotStatOf(kind).console_text) {}

  RankedEntry operator()(std::span<const Candidates::Offer> kept, size_t i) {
    if (i == 0) {
      for (size_t j = 0; j < std::min(kAhead, kept.size()); ++j)
        __builtin_prefetch(&pilots_.At(kept[j].source));
      ComposeText(kept, 0);
    }
    // The pilots are scattered over the table: each row's record is fetched kAhead rows early,
    // while other rows are made.
    if (i + kAhead < kept.size()) __builtin_prefetch(&pilots_.At(kept[i + kAhead].source));
    // The next row's value text is composed now, and this row's, composed a row ago, copied:
    // copied as a whole field right after its digits were stored one by one, a text would wait
    // for the stores.
    if (i + 1 < kept.size()) ComposeText(kept, i + 1);
    const PilotRecord& pilot = pilots_.At(kept[i].source);
    RankedEntry row;
    row.Name = pilot.Name;
    if (const SquadRecord* squad = squads_.Get(pilot.SquadID)) row.Squad = squad->Name;
    MessageBuffer& text = texts_[i % 2];
    row.ValueText = ShortText(text);
    text.Clear();
    row.Value = kept[i].value;
    return row;
  }

 private:
  void ComposeText(std::span<const Candidates::Offer> kept, size_t j) {
    compose_(RecordOf(kept[j]), kept[j].value, texts_[j % 2]);
  }

  static constexpr size_t kAhead = 8;
  const IdTable<PilotRecord>& pilots_;
  const IdTable<SquadRecord>& squads_;
  decltype(PilotStat::console_text) compose_;
  MessageBuffer texts_[2];  // the value texts of rows i and i + 1, by i % 2
};

void TakePilotList(ConsoleState& state, GatheredList& list) {
  TakeGatheredList(state, list, PilotRowMaker(state, list.kind));
}

}  // namespace

PilotLists GatherPilotLists(ScoreIdTally& tally) {
  return PilotLists{tally.score_id, std::move(tally.pilot_lists)};
}

void MakePilotRows(const ConsoleState& state, PilotLists& gathered) {
  for (GatheredList& list : gathered.lists) {
    if (list.rows) continue;
    const std::span<const Candidates::Offer> kept(list.candidates.Best());
    PilotRowMaker make_row(state, list.kind);
    list.rows.emplace();
    list.rows->reserve(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) list.rows->push_back(make_row(kept, i));
  }
}

void RunPilotPass(ConsoleState& state, PilotLists& gathered, JsonReport* json) {
  size_t next = 0;
  RunListPass(
      state, StatSubject::kPilot, kConsolePilotOrder, nullptr,
      [&](StatKind, std::vector<StatFigures>* figures) {
        GatheredList& list = gathered.lists[next++];
        // Read before the list is taken: the candidates may go with it.
        if (figures != nullptr) {
          const auto figures_of = PilotStatOf(list.kind).console_figures;
          figures->clear();
          for (const Candidates::Offer& offer : list.candidates.Best())
            figures->push_back(figures_of(offer.value, offer.kills, offer.deaths));
        }
        TakePilotList(state, list);
      },
      json);
}

}  // namespace console

namespace dialog {
namespace {

// Makes the rows of a list of `kind` from the dialog's tables.
class DialogPilotRowMaker {
 public:
  DialogPilotRowMaker(const DialogState& state, StatKind kind)
      : state_(state), text_of_(PilotStatOf(kind).dialog_text) {}

  RankedEntry operator()(std::span<const Candidates::Offer> kept, size_t i) const {
    const Candidates::Offer& offer = kept[i];
    const PilotRecord& pilot = state_.Pilots.At(offer.source);
    RankedEntry entry;
    entry.Name = pilot.Name;
    const SquadRecord* squad = state_.Squads.Get(pilot.SquadID);
    entry.Squad = squad ? squad->Name : NameText(std::string_view(" "));
    entry.ValueText = ShortText(text_of_(RecordOf(offer), offer.value));
    entry.Value = offer.value;
    return entry;
  }

 private:
  const DialogState& state_;
  decltype(PilotStat::dialog_text) text_of_;
};

}  // namespace

bool CollectPilotList(DialogState& state, DatFile& scores, StatKind kind) {
  state.host.SetCaption(Stat(kind).dialog_caption);
  state.host.SetBar(0);
  DialogScoreUses uses;
  uses.pilot_kinds = {kind};
  if (!TakeScoreFile(state, scores, uses)) return false;
  for (const GatheredList& list : state.scores->tally.pilot_lists) {
    // Copied: the tally stays whole for whoever asks for the list again.
    if (list.kind == kind)
      state.top_list.TakeCandidates(list.candidates, DialogPilotRowMaker(state, kind));
  }
  return true;
}

bool RunPilotPass(DialogState& state) {
  std::unique_ptr<DatFile> scores =
      OpenFileOrWarn(state.files, state.settings.General.DatScore, state.host);
  if (!scores) return false;
  // A malformed score file spoils each list; a failed read ends the pass, as reading again
  // would ask the failing device again.
  bool read_failed = false;
  const bool written =
      RunListPass(state, StatSubject::kPilot, kDialogPilotOrder, [&](StatKind kind) {
        if (read_failed) return false;
        if (CollectPilotList(state, *scores, kind)) return true;
        read_failed = state.scores->read_failure != FileCause::kNone;
        return false;
      });
  return written && !read_failed;
}

}  // namespace dialog
}  // namespace zs
