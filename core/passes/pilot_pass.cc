#include "core/passes/pilot_pass.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/db/dialog_loaders.h"
#include "core/passes/list_pass.h"
#include "core/stats/candidates.h"
#include "core/stats/pilot_stats.h"
#include "core/stats/scan_progress.h"

namespace zs {
namespace console {
namespace {

// The place of a list's kind in kConsolePilotOrder.
size_t OrderPlace(StatKind kind) {
  return static_cast<size_t>(
      std::find(kConsolePilotOrder.begin(), kConsolePilotOrder.end(), kind) -
      kConsolePilotOrder.begin());
}

// What every pilot list makes of one record, by the list's place in kConsolePilotOrder. Worked
// out with each kind compiled in: offering a record to eight lists then takes no branch on
// the kind, which a walk over millions of records would otherwise wait for.
struct PilotOffers {
  bool candidate[kConsolePilotOrder.size()];
  double value[kConsolePilotOrder.size()];
};

template <size_t... I>
void OfferToEveryList(const ScoreRecord& score, uint32_t min_kills, PilotOffers& offers,
                      std::index_sequence<I...>) {
  ((offers.candidate[I] = IsConsolePilotCandidate(kConsolePilotOrder[I], score, min_kills),
    offers.value[I] = offers.candidate[I] ? ConsolePilotValue(kConsolePilotOrder[I], score) : 0),
   ...);
}

// Walks the records of `score_id` once for every list of `lists`. An entry is offered with its
// value alone; the texts are made for the rows that stay, when the list is taken. Only reads
// the state.
void WalkPilotLists(ConsoleState& state, uint32_t score_id, std::span<GatheredList> lists) {
  const uint32_t min_kills = state.settings.General.MinKills;
  const uint64_t size = state.tables.Scores.Size();
  const IdPlaces<PilotRecord>& pilots = state.PilotPlaces();
  const std::span<const ScoreRecord> scores = state.ScoresOf(score_id);
  SlotShare share(size, 100);
  size_t order_place[kConsolePilotOrder.size()];
  for (size_t l = 0; l < lists.size(); ++l) {
    lists[l].candidates.Reserve(scores.size());
    order_place[l] = OrderPlace(lists[l].kind);
  }
  PilotOffers offers;
  // Once every list has reached every tenth, no record brings a dot and p is not needed; in a
  // walk over scattered record numbers that is soon, and p changes at nearly every record.
  bool dots_complete = false;
  for (size_t i = 0; i < scores.size(); ++i) {
    const ScoreRecord& score = scores[i];
    if (!dots_complete && i % 64 == 0)
      dots_complete = std::all_of(lists.begin(), lists.end(), [](const GatheredList& list) {
        return list.tenths.Complete(100);
      });
    // The slot of a score record is its record number.
    const uint64_t percent = dots_complete ? 0 : share.At(score.RecordNumber);
    OfferToEveryList(score, min_kills, offers,
                     std::make_index_sequence<kConsolePilotOrder.size()>());
    // Most records neither enter a list nor bring a new dot: then the pilot is not looked up.
    bool wanted = false;
    for (size_t l = 0; l < lists.size(); ++l) {
      const size_t k = order_place[l];
      wanted = wanted || (offers.candidate[k] &&
                          (lists[l].candidates.MayEnter(offers.value[k], score.RecordNumber) ||
                           lists[l].tenths.IsNew(percent)));
    }
    if (!wanted || pilots.Find(score.UserID) == IdTable<PilotRecord>::kNotFound) continue;
    for (size_t l = 0; l < lists.size(); ++l) {
      const size_t k = order_place[l];
      if (!offers.candidate[k]) continue;
      GatheredList& list = lists[l];
      if (list.candidates.MayEnter(offers.value[k], score.RecordNumber))
        list.candidates.Add(offers.value[k], score.RecordNumber, static_cast<uint32_t>(i));
      list.tenths.Add(percent);
    }
  }
}

// Makes the rows of a list of `kind` over `scores`, kept[0] first and each once, in order.
class PilotRowMaker {
 public:
  PilotRowMaker(ConsoleState& state, std::span<const ScoreRecord> scores, StatKind kind)
      : state_(state), places_(state.PilotPlaces()), scores_(scores), kind_(kind) {}

  RankedEntry operator()(std::span<const Candidates::Offer> kept, size_t i) {
    if (i == 0) {
      found_up_to_ = 0;
      ComposeText(kept, 0);
    }
    // The pilots are scattered over the table and found through a hash: each row's bucket is
    // fetched 2 * kAhead rows early, its record kAhead rows early, while other rows are made.
    for (; found_up_to_ < kept.size() && found_up_to_ <= i + kAhead; ++found_up_to_) {
      const size_t j = found_up_to_;
      if (j + kAhead < kept.size()) places_.Prefetch(scores_[kept[j + kAhead].source].UserID);
      const size_t place = places_.Find(scores_[kept[j].source].UserID);
      if (j > i) __builtin_prefetch(&state_.tables.Pilots.At(place));
      found_[j % kRing] = place;
    }
    // The next row's value text is composed now, and this row's, composed a row ago, copied:
    // copied as a whole field right after its digits were stored one by one, a text would wait
    // for the stores.
    if (i + 1 < kept.size()) ComposeText(kept, i + 1);
    const PilotRecord& pilot = state_.tables.Pilots.At(found_[i % kRing]);
    RankedEntry row;
    row.Name = pilot.Name;
    if (const SquadRecord* squad = state_.tables.Squads.Get(pilot.SquadID))
      row.Squad = squad->Name;
    MessageBuffer& text = texts_[i % 2];
    row.ValueText = ShortText(text);
    text.Clear();
    row.Value = kept[i].value;
    return row;
  }

 private:
  void ComposeText(std::span<const Candidates::Offer> kept, size_t j) {
    ComposeConsolePilotText(kind_, scores_[kept[j].source], kept[j].value, texts_[j % 2]);
  }

  static constexpr size_t kAhead = 8;
  static constexpr size_t kRing = 2 * kAhead;
  ConsoleState& state_;
  const IdPlaces<PilotRecord>& places_;
  std::span<const ScoreRecord> scores_;
  StatKind kind_;
  MessageBuffer texts_[2];  // the value texts of rows i and i + 1, by i % 2
  // The pilot places of the rows before found_up_to_, the last kRing of them.
  size_t found_[kRing] = {};
  size_t found_up_to_ = 0;
};

void TakePilotList(ConsoleState& state, uint32_t score_id, GatheredList& list) {
  TakeGatheredList(state, list, PilotRowMaker(state, state.ScoresOf(score_id), list.kind));
}

}  // namespace

void CollectPilotList(ConsoleState& state, StatKind kind) {
  GatheredList list(kind, state.settings.General.TopX);
  WalkPilotLists(state, state.CurrentScoreID, std::span<GatheredList>(&list, 1));
  TakePilotList(state, state.CurrentScoreID, list);
}

PilotLists GatherPilotLists(ConsoleState& state, uint32_t score_id) {
  PilotLists gathered{score_id, {}};
  for (StatKind kind : kConsolePilotOrder)
    if (Stat(kind).enabled(state.settings))
      gathered.lists.emplace_back(kind, state.settings.General.TopX);
  WalkPilotLists(state, score_id, gathered.lists);
  return gathered;
}

void MakePilotRows(ConsoleState& state, PilotLists& gathered) {
  const std::span<const ScoreRecord> scores = state.ScoresOf(gathered.score_id);
  for (GatheredList& list : gathered.lists) {
    if (list.rows) continue;
    const std::span<const Candidates::Offer> kept(list.candidates.Best());
    PilotRowMaker make_row(state, scores, list.kind);
    list.rows.emplace();
    list.rows->reserve(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) list.rows->push_back(make_row(kept, i));
  }
}

void RunPilotPass(ConsoleState& state, PilotLists& gathered) {
  size_t next = 0;
  RunListPass(state, StatSubject::kPilot, kConsolePilotOrder, nullptr, [&](StatKind) {
    TakePilotList(state, gathered.score_id, gathered.lists[next++]);
  });
}

void RunPilotPass(ConsoleState& state) {
  PilotLists gathered = GatherPilotLists(state, state.CurrentScoreID);
  RunPilotPass(state, gathered);
}

}  // namespace console

namespace dialog {

bool CollectPilotList(DialogState& state, DatFile& scores, StatKind kind) {
  state.host.SetCaption(Stat(kind).dialog_caption);
  state.host.SetBar(0);
  const uint32_t score_id = state.settings.General.ScoreID;
  const uint32_t top_x = state.settings.General.TopX;
  const uint32_t min_kills = state.settings.General.MinKills;
  return ReadScoreFile(scores, state.host, score_id, [&](std::span<const ScoreRecord> batch) {
    for (const ScoreRecord& score : batch) {
      if (!IsDialogPilotCandidate(kind, score, min_kills)) continue;
      // The value decides before the pilot is looked up: most entries cannot enter.
      const double value = DialogPilotValue(kind, score);
      if (!state.top_list.WouldEnter(value, top_x)) continue;
      const PilotRecord* pilot = state.Pilots.Get(score.UserID);
      if (pilot == nullptr) continue;
      RankedEntry entry;
      entry.Name = pilot->Name;
      const SquadRecord* squad = state.Squads.Get(pilot->SquadID);
      entry.Squad = squad ? squad->Name : NameText(std::string_view(" "));
      entry.ValueText = ShortText(DialogPilotText(kind, score, value));
      entry.Value = value;
      state.top_list.InsertRanked(entry, top_x);
    }
  });
}

bool RunPilotPass(DialogState& state) {
  std::unique_ptr<DatFile> scores =
      OpenFileOrWarn(state.files, state.settings.General.DatScore, state.host);
  if (!scores) return false;
  // A malformed score file spoils only the list being read; the next one reads the file again.
  // A failed read ends the pass: reading again would ask the failing device again and show the
  // same box for every list.
  bool read_failed = false;
  const bool written =
      RunListPass(state, StatSubject::kPilot, kDialogPilotOrder, [&](StatKind kind) {
        if (read_failed) return false;
        scores->SeekToStart();
        if (CollectPilotList(state, *scores, kind)) return true;
        read_failed = scores->ReadFailure() != 0;
        return false;
      });
  return written && !read_failed;
}

}  // namespace dialog
}  // namespace zs
