#include "core/passes/squad_pass.h"

#include <algorithm>
#include <bit>
#include <span>
#include <string>
#include <vector>

#include "core/db/dialog_loaders.h"
#include "core/passes/dialog_scores.h"
#include "core/passes/list_pass.h"
#include "core/passes/score_tally.h"
#include "core/stats/candidates.h"
#include "core/stats/scan_progress.h"
#include "core/stats/squad_stats.h"

namespace zs {
namespace console {

SquadRecord TalliedSquads::At(const ConsoleState& state, size_t place) const {
  SquadRecord squad = state.tables.Squads.At(place);
  // Every pilot with a squad counts as a member, whatever its scores.
  squad.MemberCount = state.Members().count[place];
  const SquadSums& sum = (*sums)[place];
  squad.TotalKills = sum.kills;
  squad.TotalDeaths = sum.deaths;
  squad.TotalKillPoints = static_cast<double>(sum.kill_points);
  squad.TotalFlagPoints = static_cast<double>(sum.flag_points);
  return squad;
}

SquadTally SquadTallyOf(const ConsoleState& state, const ScoreIdTally& score_id) {
  const size_t count = state.tables.Squads.Count();
  SquadTally tally;
  tally.scored.assign((count + 63) / 64, 0);
  auto sums = std::make_shared<std::vector<SquadSums>>(count);
  for (size_t i = 0; i < score_id.squad_places.size(); ++i) {
    const uint32_t squad = score_id.squad_places[i];
    (*sums)[squad] = score_id.squad_sums[i];
    tally.scored[squad / 64] |= uint64_t{1} << (squad % 64);
  }
  tally.tenths = score_id.squad_tenths;
  tally.squads.sums = std::move(sums);
  return tally;
}

void EchoSquadTally(ConsoleState& state, const SquadTally& tally) {
  state.reporter.EchoText("Compiling squad stats .");
  ScanDots dots(state.reporter);
  tally.tenths.EchoTo(dots);
  for (uint64_t percent : state.Members().dot_percents) dots.AtPercent(percent);
  state.reporter.EchoText(" Done\n");
}

namespace {

// Offers squads, in ascending place, to every list of `lists`, each squad as `squad_at(place)`
// gives it; the texts are made for the rows that stay, when the list is taken. Only reads the
// state.
template <typename SquadAt>
class SquadOffers {
 public:
  SquadOffers(const ConsoleState& state, std::span<GatheredList> lists, const SquadAt& squad_at)
      : bounds_{state.settings.Squad.MinMembers, state.settings.General.MinKills},
        squads_(state.tables.Squads),
        share_(squads_.Size(), 100),
        lists_(lists),
        squad_at_(squad_at) {
    for (GatheredList& list : lists) list.candidates.Reserve(squads_.Count());
  }

  void Offer(size_t place) {
    const SquadRecord& squad = squad_at_(place);
    const uint32_t slot = squads_.IdAt(place);
    const uint64_t percent = share_.At(slot);
    for (GatheredList& list : lists_) {
      WithPlaceOf<StatSubject::kSquad>(list.kind, [&](auto row) {
        constexpr auto is_candidate = kSquadStats[decltype(row)::value].console_candidate;
        constexpr auto value_of = kSquadStats[decltype(row)::value].console_value;
        if (!is_candidate(squad, bounds_)) return;
        const double value = value_of(squad);
        if (list.candidates.MayEnter(value, slot))
          list.candidates.Add(value, slot, static_cast<uint32_t>(place));
        list.tenths.Add(percent);
      });
    }
  }
  void OfferAll() {
    for (size_t place = 0; place < squads_.Count(); ++place) Offer(place);
  }
  // The places whose bit in `bits` is `set`.
  void OfferMarked(const std::vector<uint64_t>& bits, bool set) {
    const size_t count = squads_.Count();
    for (size_t word = 0; word < bits.size(); ++word) {
      for (uint64_t left = set ? bits[word] : ~bits[word]; left != 0; left &= left - 1) {
        const size_t place = word * 64 + static_cast<size_t>(std::countr_zero(left));
        if (place >= count) break;
        Offer(place);
      }
    }
  }
  void Rank() {
    for (GatheredList& list : lists_) list.candidates.Rank();
  }

 private:
  const SquadBounds bounds_;
  const IdTable<SquadRecord>& squads_;
  SlotShare share_;
  std::span<GatheredList> lists_;
  const SquadAt& squad_at_;
};

// Makes the rows of a list of `kind` from `squad_at(place)`, kept[0] first and each once, in
// order.
template <typename SquadAt>
class SquadRowMaker {
 public:
  SquadRowMaker(StatKind kind, const SquadAt& squad_at)
      : compose_(SquadStatOf(kind).console_text), squad_at_(squad_at) {}

  RankedEntry operator()(std::span<const Candidates::Offer> kept, size_t i) {
    if (i == 0) Prepare(kept, 0);
    RankedEntry row = next_;
    // The next row is prepared before this row's value text, composed a row ago, is copied:
    // copied as a whole field right after its digits were stored one by one, a text would
    // wait for the stores.
    if (i + 1 < kept.size()) Prepare(kept, i + 1);
    MessageBuffer& text = texts_[i % 2];
    row.ValueText = ShortText(text);
    text.Clear();
    return row;
  }

 private:
  // Everything of row j but its value text, which goes to texts_[j % 2].
  void Prepare(std::span<const Candidates::Offer> kept, size_t j) {
    const SquadRecord& squad = squad_at_(kept[j].source);
    next_.Name = squad.Name;
    next_.Value = kept[j].value;
    compose_(squad, kept[j].value, texts_[j % 2]);
  }

  decltype(SquadStat::console_text) compose_;
  SquadAt squad_at_;
  RankedEntry next_;
  MessageBuffer texts_[2];
};

// The rows of a list taken without them are made from `squad_at(place)`.
template <typename SquadAt>
void TakeSquadList(ConsoleState& state, GatheredList& list, const SquadAt& squad_at) {
  TakeGatheredList(state, list, SquadRowMaker<SquadAt>(list.kind, squad_at));
}

// Offers the squads with scores to the lists of `tally`'s score ID, and those without only to
// lists they could still enter. A squad without scores is a candidate exactly where a squad
// qualifies by its members alone, and is worth 0 there: those lists reach the tenths of every
// qualified squad, and take squads without scores only if fewer than TopX squads are worth
// more than 0.
template <typename SquadAt>
void OfferScoredFirst(const ConsoleState& state, const SquadListPlan& plan, const SquadTally& tally,
                      std::vector<GatheredList>& lists, const SquadAt& squad_at) {
  std::vector<GatheredList*> open_to_unscored;
  for (GatheredList& list : lists) {
    if (list.kind == StatKind::SquadMembers) {
      list = *plan.members;
    } else if (!Stat(list.kind).needs_kills) {
      list.tenths = plan.qualified_tenths;
      open_to_unscored.push_back(&list);
    }
  }
  std::span<GatheredList> scored_lists(lists);
  if (!lists.empty() && lists.back().kind == StatKind::SquadMembers)
    scored_lists = scored_lists.first(lists.size() - 1);
  SquadOffers scored(state, scored_lists, squad_at);
  scored.OfferMarked(tally.scored, true);
  scored.Rank();
  const uint32_t top_x = state.settings.General.TopX;
  const uint32_t min_members = state.settings.Squad.MinMembers;
  const std::vector<uint32_t>& member_count = state.Members().count;
  const IdTable<SquadRecord>& squads = state.tables.Squads;
  for (GatheredList* list : open_to_unscored) {
    const std::span<const Candidates::Offer> best(list->candidates.Best());
    if (best.size() >= top_x && (best.empty() || best.back().value > 0)) continue;
    // Worth 0 alike, they rank by slot: of those offered in ascending slot, the first TopX
    // rank above every later one.
    uint32_t offered = 0;
    for (size_t word = 0; word < tally.scored.size() && offered < top_x; ++word) {
      for (uint64_t left = ~tally.scored[word]; left != 0 && offered < top_x; left &= left - 1) {
        const size_t place = word * 64 + static_cast<size_t>(std::countr_zero(left));
        if (place >= squads.Count()) break;
        if (member_count[place] < min_members) continue;
        const uint32_t slot = squads.IdAt(place);
        if (list->candidates.MayEnter(0, slot))
          list->candidates.Add(0, slot, static_cast<uint32_t>(place));
        ++offered;
      }
    }
    list->candidates.Rank();
  }
}

// Makes the rows of the lists that do not have them yet.
template <typename SquadAt>
void MakeSquadRows(std::span<GatheredList> lists, const SquadAt& squad_at) {
  for (GatheredList& list : lists) {
    if (list.rows) continue;
    const std::span<const Candidates::Offer> kept(list.candidates.Best());
    SquadRowMaker<SquadAt> make_row(list.kind, squad_at);
    list.rows.emplace();
    list.rows->reserve(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) list.rows->push_back(make_row(kept, i));
  }
}

}  // namespace

SquadListPlan PlanSquadLists(const ConsoleState& state) {
  SquadListPlan plan;
  const uint32_t min_members = state.settings.Squad.MinMembers;
  // With no bound, a squad without members or scores averages 0 / 0; its place among the
  // candidates then depends on the order they are offered in, so every squad is offered in
  // the order of the table.
  plan.skip_unscored = min_members >= 1;
  if (!plan.skip_unscored) return plan;
  const ConsoleState::SquadMembers& members = state.Members();
  const IdTable<SquadRecord>& squads = state.tables.Squads;
  SlotShare share(squads.Size(), 100);
  for (size_t place = 0; place < squads.Count(); ++place)
    if (members.count[place] >= min_members) plan.qualified_tenths.Add(share.At(squads.IdAt(place)));
  if (Stat(StatKind::SquadMembers).enabled.On(state.settings)) {
    // Members do not change with the score ID; the sums of none are as good as any.
    const TalliedSquads no_scores{
        std::make_shared<const std::vector<SquadSums>>(squads.Count())};
    const auto squad_at = [&state, &no_scores](size_t place) {
      return no_scores.At(state, place);
    };
    plan.members.emplace(StatKind::SquadMembers, state.settings.General.TopX);
    SquadOffers offers(state, std::span<GatheredList>(&*plan.members, 1), squad_at);
    offers.OfferAll();
    offers.Rank();
    if (state.settings.AnyListForm())
      MakeSquadRows(std::span<GatheredList>(&*plan.members, 1), squad_at);
  }
  return plan;
}

SquadLists GatherSquadLists(const ConsoleState& state, const SquadListPlan& plan,
                            const ScoreIdTally& score_id) {
  SquadLists gathered{SquadTallyOf(state, score_id), {}};
  const TalliedSquads& tallied = gathered.tally.squads;
  const auto squad_at = [&state, &tallied](size_t place) { return tallied.At(state, place); };
  std::vector<GatheredList>& lists = gathered.lists;
  for (StatKind kind : kConsoleSquadOrder)
    if (Stat(kind).enabled.On(state.settings)) lists.emplace_back(kind, state.settings.General.TopX);
  if (plan.skip_unscored) {
    OfferScoredFirst(state, plan, gathered.tally, lists, squad_at);
  } else {
    SquadOffers offers(state, lists, squad_at);
    offers.OfferAll();
    offers.Rank();
  }
  return gathered;
}

void MakeSquadRows(const ConsoleState& state, SquadLists& gathered) {
  const TalliedSquads& tallied = gathered.tally.squads;
  MakeSquadRows(gathered.lists,
                [&state, &tallied](size_t place) { return tallied.At(state, place); });
}

void RunSquadPass(ConsoleState& state, SquadLists& gathered, JsonReport* json) {
  size_t next = 0;
  // The rows are made from the tally the list holds a share of, whatever is gathered next.
  const auto squad_at = [&state, squads = gathered.tally.squads](size_t place) {
    return squads.At(state, place);
  };
  RunListPass(
      state, StatSubject::kSquad, kConsoleSquadOrder,
      [&] { EchoSquadTally(state, gathered.tally); },
      [&](StatKind, std::vector<StatFigures>* figures) {
        GatheredList& list = gathered.lists[next++];
        // Read before the list is taken: the candidates may go with it.
        if (figures != nullptr) {
          figures->clear();
          for (const Candidates::Offer& offer : list.candidates.Best())
            figures->push_back(SquadFigures(squad_at(offer.source)));
        }
        TakeSquadList(state, list, squad_at);
      },
      json);
}

}  // namespace console

namespace dialog {

bool AggregateSquads(DialogState& state) {
  std::unique_ptr<DatFile> scores =
      OpenFileOrWarn(state.files, state.settings.General.DatScore, state.host);
  if (!scores) return false;
  state.host.SetCaption("Rankmere: Computing Squad Stats ...");
  state.host.SetBar(0);
  DialogScoreUses uses;
  uses.squad_sums = true;
  const bool whole = TakeScoreFile(state, *scores, uses);
  // What the records before a malformed one add stays added.
  const ScoreIdTally& tally = state.scores->tally;
  for (size_t i = 0; i < tally.squad_places.size(); ++i)
    tally.squad_sums[i].AddTo(state.Squads.At(tally.squad_places[i]));
  return whole;
}

void CollectSquadList(DialogState& state, StatKind kind) {
  state.host.SetCaption(Stat(kind).dialog_caption);
  state.host.SetBar(0);
  const uint32_t top_x = state.settings.General.TopX;
  const SquadBounds bounds{state.settings.Squad.MinMembers, state.settings.General.MinKills};
  SlotBar bar(state.host, state.Squads.Size());
  WithPlaceOf<StatSubject::kSquad>(kind, [&](auto row) {
    constexpr const SquadStat& stat = kSquadStats[decltype(row)::value];
    for (auto [slot, squad] : state.Squads) {
      if (stat.dialog_candidate(squad, bounds)) {
        const double value = stat.dialog_value(squad);
        if (state.top_list.WouldEnter(value, top_x)) {
          RankedEntry entry;
          entry.Name = squad.Name;
          entry.ValueText = ShortText(stat.dialog_text(squad, value));
          entry.Value = value;
          state.top_list.InsertRanked(entry, top_x);
        }
      }
      bar.Through(slot);
    }
  });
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
