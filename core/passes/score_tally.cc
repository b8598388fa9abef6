#include "core/passes/score_tally.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/passes/list_gatherer.h"
#include "core/stats/pilot_stats.h"

namespace zs {

// What every pilot list makes of one record, by the list's place in the rules' order.
struct PilotOffers {
  bool candidate[kPilotStatCount];
  double value[kPilotStatCount];
};

namespace {

// Worked out with each kind's rules compiled in, read from its row at compile time: offering a
// record to eight lists then takes no branch on the kind, which a walk over millions of records
// would otherwise wait for.
template <const PilotOrder& kOrder, auto kCandidate, auto kValue, size_t I>
void OfferToList(const ScoreRecord& score, uint32_t min_kills, PilotOffers& offers) {
  constexpr auto is_candidate = PilotStatOf(kOrder[I]).*kCandidate;
  constexpr auto value_of = PilotStatOf(kOrder[I]).*kValue;
  offers.candidate[I] = is_candidate(score, min_kills);
  offers.value[I] = offers.candidate[I] ? value_of(score) : 0;
}

template <const PilotOrder& kOrder, auto kCandidate, auto kValue, size_t... I>
void OfferToEveryList(const ScoreRecord& score, uint32_t min_kills, PilotOffers& offers,
                      std::index_sequence<I...>) {
  (OfferToList<kOrder, kCandidate, kValue, I>(score, min_kills, offers), ...);
}

// kCandidate and kValue are the members of a program's rules in a PilotStat row.
template <const PilotOrder& kOrder, auto kCandidate, auto kValue>
void OfferToEveryList(const ScoreRecord& score, uint32_t min_kills, PilotOffers& offers) {
  OfferToEveryList<kOrder, kCandidate, kValue>(score, min_kills, offers,
                                               std::make_index_sequence<kOrder.size()>());
}

// 1 when the record is a candidate of list I whose value reaches bars[I], else 0.
template <const PilotOrder& kOrder, auto kCandidate, auto kReaches, size_t I>
unsigned ReachesBar(const ScoreRecord& score, uint32_t min_kills, const double* bars) {
  constexpr auto is_candidate = PilotStatOf(kOrder[I]).*kCandidate;
  constexpr auto reaches = PilotStatOf(kOrder[I]).*kReaches;
  return is_candidate(score, min_kills) && reaches(score, bars[I]) ? 1 : 0;
}

// Each list's test without a branch between them: almost every record fails them all.
template <const PilotOrder& kOrder, auto kCandidate, auto kReaches, size_t... I>
bool ReachesABar(const ScoreRecord& score, uint32_t min_kills, const double* bars,
                 std::index_sequence<I...>) {
  return (ReachesBar<kOrder, kCandidate, kReaches, I>(score, min_kills, bars) | ...) != 0;
}

// Whether the record is a candidate of a list whose value reaches bars[k], k the list's place
// in kOrder.
template <const PilotOrder& kOrder, auto kCandidate, auto kReaches>
bool ReachesABar(const ScoreRecord& score, uint32_t min_kills, const double* bars) {
  return ReachesABar<kOrder, kCandidate, kReaches>(score, min_kills, bars,
                                                   std::make_index_sequence<kOrder.size()>());
}

}  // namespace

struct PilotRules {
  const PilotOrder& order;
  void (*offer)(const ScoreRecord& score, uint32_t min_kills, PilotOffers& offers);
  bool (*reaches)(const ScoreRecord& score, uint32_t min_kills, const double* bars);
};

const PilotRules kConsolePilotRules{
    kConsolePilotOrder,
    OfferToEveryList<kConsolePilotOrder, &PilotStat::console_candidate, &PilotStat::console_value>,
    ReachesABar<kConsolePilotOrder, &PilotStat::console_candidate, &PilotStat::console_reaches>};
const PilotRules kDialogPilotRules{
    kDialogPilotOrder,
    OfferToEveryList<kDialogPilotOrder, &PilotStat::dialog_candidate, &PilotStat::dialog_value>,
    ReachesABar<kDialogPilotOrder, &PilotStat::dialog_candidate, &PilotStat::dialog_reaches>};

namespace {

// The place of a list's kind in `order`.
size_t OrderPlace(const PilotOrder& order, StatKind kind) {
  return static_cast<size_t>(std::find(order.begin(), order.end(), kind) - order.begin());
}

// Brings what lets records pass the lists of `tally` up to the lists; order_place[l] is the place
// of its l-th list's kind in the rules' order.
void RaiseEntryBars(std::span<const size_t> order_place, ScoreIdTally& tally) {
  TenthsReached common;
  for (size_t l = 0; l < tally.pilot_lists.size(); ++l) {
    GatheredList& list = tally.pilot_lists[l];
    tally.entry_bars[order_place[l]] = list.candidates.Bar();
    common = l == 0 ? list.tenths : common.Common(list.tenths);
  }
  tally.lists_tenths = common;
}

void MergeInto(ScoreIdTally& into, ScoreIdTally& from) {
  into.with_pilot = into.with_pilot || from.with_pilot;
  for (size_t l = 0; l < into.pilot_lists.size(); ++l) {
    into.pilot_lists[l].candidates.Merge(std::move(from.pilot_lists[l].candidates));
    into.pilot_lists[l].tenths.Merge(from.pilot_lists[l].tenths);
  }
  for (size_t i = 0; i < from.squad_places.size(); ++i) {
    const uint32_t place = from.squad_places[i];
    uint32_t& index = into.squad_index[place];
    if (index == ScoreIdTally::kNoSums) {
      index = static_cast<uint32_t>(into.squad_sums.size());
      into.squad_places.push_back(place);
      into.squad_sums.emplace_back();
    }
    into.squad_sums[index].Merge(from.squad_sums[i]);
  }
  into.squad_tenths.Merge(from.squad_tenths);
}

}  // namespace

namespace console {

TallyPlan PlanTally(const ConsoleState& state) {
  static_assert(TallyPlan::kNoSquad == ConsoleState::SquadMembers::kNoSquad);
  TallyPlan plan;
  plan.pilots = &state.PilotPlaces();
  if (SquadPassRuns(state)) {
    plan.squad_of_pilot = state.Members().squad_of_pilot.data();
    plan.squad_count = state.tables.Squads.Count();
  }
  if (PilotPassRuns(state)) {
    for (StatKind kind : kConsolePilotOrder)
      if (Stat(kind).enabled.On(state.settings)) plan.pilot_kinds.push_back(kind);
  }
  if (!state.excluded_pilots.empty()) plan.excluded = state.excluded_pilots.data();
  plan.top_x = state.settings.General.TopX;
  plan.min_kills = state.settings.General.MinKills;
  plan.only_score_id = state.settings.General.ScoreID;
  return plan;
}

}  // namespace console

ScoreIdTally NewScoreIdTally(const TallyPlan& plan, uint32_t score_id) {
  ScoreIdTally tally(score_id);
  tally.tallied = true;
  std::vector<size_t> order_place;
  for (StatKind kind : plan.pilot_kinds) {
    tally.pilot_lists.emplace_back(kind, plan.top_x);
    order_place.push_back(OrderPlace(plan.rules->order, kind));
  }
  RaiseEntryBars(order_place, tally);
  if (plan.squad_of_pilot != nullptr)
    tally.squad_index.assign(plan.squad_count, ScoreIdTally::kNoSums);
  return tally;
}

ScoreTally::ScoreTally(const TallyPlan& plan) : plan_(plan) {
  for (StatKind kind : plan.pilot_kinds)
    order_place_.push_back(OrderPlace(plan.rules->order, kind));
}

void ScoreTally::Start(uint64_t size) {
  size_ = size;
  // With a TopX of at least the slots no list is ever full, and every candidate enters: each
  // record would be kept as an offer to every list, in arrays that each thread holds for every
  // score ID at once. A record kept whole takes less room, tallied when its score ID's lists
  // are gathered.
  keep_every_record_ = size > 0 && !plan_.pilot_kinds.empty() && plan_.top_x >= size;
  count_ = 0;
  usage_ = ScoreSums();
  scan_tenths_ = TenthsReached();
  share_of_100_ = SlotShare(size, 100);
  share_of_50_ = SlotShare(size, 50);
  numbers_ = ScoreIdNumbers();
  small_numbers_.clear();
  tallies_.clear();
  last_number_ = kNoNumber;
}

uint32_t ScoreTally::NumberOf(uint32_t score_id) {
  // Small score IDs, the usual ones, are found by index, without a branch that records of
  // mixed score IDs would mislead; the others through the hash.
  if (score_id < small_numbers_.size() && small_numbers_[score_id] != kNoNumber)
    return small_numbers_[score_id];
  if (last_number_ != kNoNumber && last_id_ == score_id) return last_number_;
  const uint32_t number = numbers_.Add(score_id);
  if (number == tallies_.size()) {
    // A score ID whose lists are not built keeps none.
    const bool built = plan_.only_score_id == 0 || plan_.only_score_id == score_id;
    tallies_.emplace_back(score_id);
    tallies_.back().tallied = !built;
  }
  if (score_id < kSmallScoreIds) {
    if (score_id >= small_numbers_.size()) small_numbers_.resize(score_id + 1, kNoNumber);
    small_numbers_[score_id] = number;
  }
  last_id_ = score_id;
  last_number_ = number;
  return number;
}

void ScoreTally::Take(std::span<const ScoreRecord> records) {
  for (size_t done = 0; done < records.size(); done += kBatch)
    TakeBatch(records.subspan(done, std::min(kBatch, records.size() - done)));
}

// The records are taken a group at a time, in steps that each fetch what the next step reads:
// the record's pilot place, that pilot's squad, that squad's entry in the score ID's tally, and
// finally its lists and sums. A step over a group asks for many lines of memory at once, each
// waited for only by the next step; looked up one record at a time, each would wait in turn.
template <typename TallyOf>
void ScoreTally::AddBatch(std::span<const ScoreRecord> records, TallyOf tally_of,
                          Lookups& lookups) {
  const size_t n = records.size();
  const IdPlaces<PilotRecord>& pilots = *plan_.pilots;
  const uint32_t* const squad_of_pilot = plan_.squad_of_pilot;
  size_t* const pilot_of = lookups.pilot;
  uint32_t* const squad_of = lookups.squad;
  constexpr uint32_t kNoSquad = TallyPlan::kNoSquad;
  constexpr size_t kNotFound = IdTable<PilotRecord>::kNotFound;
  constexpr size_t kGroup = 64;
  for (size_t i = 0; i < std::min(kGroup, n); ++i) pilots.Prefetch(records[i].UserID);
  for (size_t first = 0; first < n; first += kGroup) {
    const size_t end = std::min(first + kGroup, n);
    for (size_t i = end; i < std::min(end + kGroup, n); ++i) pilots.Prefetch(records[i].UserID);
    for (size_t i = first; i < end; ++i) {
      const size_t pilot = pilots.Find(records[i].UserID);
      pilot_of[i] = pilot;
      if (pilot != kNotFound && squad_of_pilot != nullptr)
        __builtin_prefetch(&squad_of_pilot[pilot]);
    }
    if (squad_of_pilot != nullptr) {
      for (size_t i = first; i < end; ++i) {
        uint32_t squad = kNoSquad;
        if (pilot_of[i] != kNotFound) squad = squad_of_pilot[pilot_of[i]];
        squad_of[i] = squad;
        const ScoreIdTally& tally = tally_of(i);
        if (squad != kNoSquad && !tally.squad_index.empty())
          __builtin_prefetch(&tally.squad_index[squad]);
      }
      for (size_t i = first; i < end; ++i) {
        const ScoreIdTally& tally = tally_of(i);
        if (squad_of[i] != kNoSquad && !tally.squad_index.empty()) {
          const uint32_t index = tally.squad_index[squad_of[i]];
          if (index != ScoreIdTally::kNoSums) __builtin_prefetch(&tally.squad_sums[index]);
        }
      }
    } else {
      std::fill(squad_of + first, squad_of + end, kNoSquad);
    }
    for (size_t i = first; i < end; ++i) {
      if (pilot_of[i] == kNotFound) continue;
      ScoreIdTally& tally = tally_of(i);
      if (tally.tallied) {
        Add(records[i], pilot_of[i], squad_of[i], tally);
      } else {
        Keep(records[i], tally);
      }
    }
  }
}

void ScoreTally::TakeBatch(std::span<const ScoreRecord> records) {
  const size_t n = records.size();
  for (size_t i = 0; i < n; ++i) {
    usage_.Add(records[i]);
    number_of_[i] = NumberOf(records[i].ScoreID);
  }
  count_ += n;
  AddBatch(records, [this](size_t i) -> ScoreIdTally& { return tallies_[number_of_[i]]; },
           lookups_);
}

uint64_t ScoreTally::NoteWithPilot(const ScoreRecord& score, ScoreIdTally& tally) {
  tally.with_pilot = true;
  if (tally.pilot_tenths_complete) return 0;
  // Asked now and then only: in record number order the tenths complete near the end, out of
  // it within a few records, and the share is quick to work out in order.
  if (--until_tenths_check_ == 0) {
    until_tenths_check_ = 256;
    tally.pilot_tenths_complete =
        scan_tenths_.Complete(100) &&
        std::all_of(tally.pilot_lists.begin(), tally.pilot_lists.end(),
                    [](const GatheredList& list) { return list.tenths.Complete(100); });
    if (tally.pilot_tenths_complete) return 0;
  }
  // The slot of a score record is its record number.
  const uint64_t percent = scan_tenths_.Complete(100) && tally.pilot_lists.empty()
                               ? 0
                               : share_of_100_.At(score.RecordNumber);
  scan_tenths_.Add(percent);
  return percent;
}

void ScoreTally::Keep(const ScoreRecord& score, ScoreIdTally& tally) {
  NoteWithPilot(score, tally);
  tally.kept.push_back(score);
  if (tally.kept.size() >= kMostKept && !keep_every_record_) TallyKept(tally);
}

void ScoreTally::TallyKept(ScoreIdTally& tally) {
  if (tally.tallied) return;
  const LargeArray<ScoreRecord> kept = std::exchange(tally.kept, LargeArray<ScoreRecord>());
  ScoreIdTally fresh = NewScoreIdTally(plan_, tally.score_id);
  fresh.with_pilot = tally.with_pilot;
  tally = std::move(fresh);
  // Its own lookups: a batch being taken may be what filled this tally.
  Lookups lookups;
  const std::span<const ScoreRecord> records(kept.data(), kept.size());
  for (size_t done = 0; done < records.size(); done += kBatch) {
    AddBatch(records.subspan(done, std::min(kBatch, records.size() - done)),
             [&tally](size_t) -> ScoreIdTally& { return tally; }, lookups);
  }
}

void ScoreTally::Add(const ScoreRecord& score, size_t pilot, uint32_t squad, ScoreIdTally& tally) {
  const uint64_t percent = NoteWithPilot(score, tally);
  // Past the first records, few records enter any list or bring one a tenth: only those few
  // are offered to the lists. Where the last one entered, this one likely does too (values
  // that rise with the record numbers), and the bars are not tested twice.
  if (!tally.pilot_lists.empty() &&
      (tally.last_entered ||
       plan_.rules->reaches(score, plan_.min_kills, tally.entry_bars.data()) ||
       tally.lists_tenths.IsNew(percent))) {
    PilotOffers offers;
    plan_.rules->offer(score, plan_.min_kills, offers);
    tally.last_entered = OfferToLists(score, pilot, percent, offers, tally);
  }
  if (squad == TallyPlan::kNoSquad || tally.squad_index.empty()) return;
  uint32_t& index = tally.squad_index[squad];
  if (index == ScoreIdTally::kNoSums) {
    index = static_cast<uint32_t>(tally.squad_sums.size());
    tally.squad_places.push_back(squad);
    tally.squad_sums.emplace_back();
  }
  tally.squad_sums[index].Add(score);
  if (!tally.squad_tenths.Complete(50)) tally.squad_tenths.Add(share_of_50_.At(score.RecordNumber));
}

bool ScoreTally::OfferToLists(const ScoreRecord& score, size_t pilot, uint64_t percent,
                              const PilotOffers& offers, ScoreIdTally& tally) {
  // A pilot left out still moves each list's progress as a candidate would, so that the
  // console trail does not change with the list of names.
  const bool offered = plan_.excluded == nullptr || plan_.excluded[pilot] == 0;
  bool entered = false;
  bool new_tenth = false;
  for (size_t l = 0; l < tally.pilot_lists.size(); ++l) {
    GatheredList& list = tally.pilot_lists[l];
    const size_t k = order_place_[l];
    if (!offers.candidate[k]) continue;
    if (offered && list.candidates.MayEnter(offers.value[k], score.RecordNumber)) {
      Candidates::Offer offer{offers.value[k], score.RecordNumber, static_cast<uint32_t>(pilot)};
      offer.kills = score.Kills;
      offer.deaths = score.Deaths;
      list.candidates.Add(offer);
      tally.entry_bars[k] = list.candidates.Bar();
      entered = true;
    }
    if (list.tenths.IsNew(percent)) {
      list.tenths.Add(percent);
      new_tenth = true;
    }
  }
  // Where every record enters, as in a zone whose values rise with the record numbers, this is
  // done for every record: the bars are kept up as the lists change, the tenths only looked at
  // anew when one is reached.
  if (new_tenth) RaiseEntryBars(order_place_, tally);
  return entered;
}

void ScoreTally::Merge(ScoreTally&& other) {
  count_ += other.count_;
  usage_.Merge(other.usage_);
  scan_tenths_.Merge(other.scan_tenths_);
  for (ScoreIdTally& from : other.tallies_) {
    ScoreIdTally& into = tallies_[NumberOf(from.score_id)];
    if (!from.tallied) {
      into.with_pilot = into.with_pilot || from.with_pilot;
      // The other tally's walk has noted these records' shares already.
      if (!into.tallied &&
          (keep_every_record_ || into.kept.size() + from.kept.size() < kMostKept)) {
        into.kept.Append(std::move(from.kept));
        continue;
      }
      const std::span<const ScoreRecord> records(from.kept.data(), from.kept.size());
      for (size_t done = 0; done < records.size(); done += kBatch) {
        AddBatch(records.subspan(done, std::min(kBatch, records.size() - done)),
                 [&into](size_t) -> ScoreIdTally& { return into; }, lookups_);
      }
      continue;
    }
    TallyKept(into);
    MergeInto(into, from);
    RaiseEntryBars(order_place_, into);
  }
}

ZoneScores ScoreTally::Finish() {
  ZoneScores scores;
  scores.size = size_;
  scores.count = count_;
  scores.usage = usage_;
  scores.scan_tenths = scan_tenths_;
  scores.by_id = std::move(tallies_);
  std::sort(scores.by_id.begin(), scores.by_id.end(),
            [](const ScoreIdTally& a, const ScoreIdTally& b) { return a.score_id < b.score_id; });
  Start(0);
  return scores;
}

ScoreIdTally* ZoneScores::Find(uint32_t score_id) {
  const auto it = std::lower_bound(
      by_id.begin(), by_id.end(), score_id,
      [](const ScoreIdTally& tally, uint32_t id) { return tally.score_id < id; });
  return it != by_id.end() && it->score_id == score_id ? &*it : nullptr;
}

std::vector<uint32_t> ZoneScores::IdsWithPilots() const {
  std::vector<uint32_t> ids;
  for (const ScoreIdTally& tally : by_id)
    if (tally.with_pilot) ids.push_back(tally.score_id);
  return ids;
}

namespace console {

void ReadAndTallyScores(ConsoleState& state, bool two_threads) {
  const TallyPlan plan = PlanTally(state);
  ScoreTally first(plan);
  ScoreTally second(plan);
  const ScoresRead read = ReadScores(state.settings.General.DatScore, first, second, two_threads,
                                     state.tables.Scores, state.reporter);
  if (read == ScoresRead::kGrouped) {
    state.scores = TallyHeldScores(state, plan);
    state.tables.Scores.Clear();
    return;
  }
  first.Merge(std::move(second));
  second.Start(0);
  state.scores = first.Finish();
}

ZoneScores TallyHeldScores(ConsoleState& state, const TallyPlan& plan) {
  ScoreTally tally(plan);
  tally.Start(state.tables.Scores.Size());
  tally.Take(state.tables.Scores.All());
  ZoneScores scores = tally.Finish();
  tally.Start(scores.size);
  for (ScoreIdTally& score_id : scores.by_id) tally.TallyKept(score_id);
  return scores;
}

}  // namespace console
}  // namespace zs
