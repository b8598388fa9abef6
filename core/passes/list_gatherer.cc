#include "core/passes/list_gatherer.h"

#include "core/passes/score_tally.h"

#include <exception>
#include <string>
#include <utility>

namespace zs {
namespace console {

bool PilotPassRuns(const ConsoleState& state) {
  return state.tables.Pilots.Size() > 0 && state.settings.AnyPilotList();
}

bool SquadPassRuns(const ConsoleState& state) {
  return state.tables.Squads.Size() > 0 && state.settings.AnySquadList();
}

ScoreIdLists GatherScoreIdLists(const ConsoleState& state, const SquadListPlan& plan,
                                ScoreIdTally& tally) {
  ScoreIdLists lists;
  if (PilotPassRuns(state)) lists.pilots = GatherPilotLists(tally);
  if (SquadPassRuns(state)) lists.squads = GatherSquadLists(state, plan, tally);
  return lists;
}

ListGatherer::ListGatherer(ConsoleState& state, std::vector<uint32_t> score_ids,
                           bool own_thread)
    : state_(state),
      score_ids_(std::move(score_ids)),
      tally_plan_(PlanTally(state)),
      score_size_(state.scores.size),
      slots_(score_ids_.size()) {
  if (score_ids_.empty()) return;
  tallies_.reserve(score_ids_.size());
  for (uint32_t score_id : score_ids_) {
    ScoreIdTally* tally = state.scores.Find(score_id);
    tallies_.push_back(tally != nullptr ? std::move(*tally)
                                        : NewScoreIdTally(tally_plan_, score_id));
  }
  state.scores.by_id.clear();
  if (SquadPassRuns(state)) plan_ = PlanSquadLists(state);
  if (!own_thread) return;
  try {
    thread_ = std::thread([this] { GatherAll(); });
  } catch (const std::exception& error) {
    // A process or memory limit may leave no room for a second thread. Take then gathers each
    // score ID on the caller's thread, as nobody has started on it: the lists are the same.
    state.reporter.Diagnose(std::string("no second thread to gather lists on (") + error.what() +
                            "); gathering them in turn");
  }
}

namespace {

// Gathering runs ahead by at most this many score IDs, or past this many rows only by one.
constexpr size_t kMaxAhead = 8;
constexpr size_t kMaxRowsAhead = size_t{1} << 18;
// Rows are made ahead only for score IDs of at most this many.
constexpr size_t kMaxRowsMadeAhead = size_t{1} << 14;

size_t RowsOf(ScoreIdLists& lists) {
  size_t rows = 0;
  if (lists.pilots)
    for (GatheredList& list : lists.pilots->lists) rows += list.Rows();
  if (lists.squads)
    for (GatheredList& list : lists.squads->lists) rows += list.Rows();
  return rows;
}

}  // namespace

ListGatherer::~ListGatherer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool ListGatherer::MayStart() const {
  if (failed_ || next_start_ == score_ids_.size()) return false;
  const size_t started = next_start_ - next_take_;
  return started == 0 || (started < kMaxAhead && finished_rows_ < kMaxRowsAhead);
}

void ListGatherer::GatherPlace(std::unique_lock<std::mutex>& lock, size_t place,
                               bool gathering_thread) {
  // While the reports have several score IDs' lists to write, the gathering thread has time
  // to spare: it makes the rows too. Otherwise the reports make them as they write them.
  const bool reports_busy = finished_ >= kMaxAhead / 2;
  std::vector<ScoreIdLists> recycled;
  if (gathering_thread) recycled.swap(recycled_);
  lock.unlock();
  recycled.clear();
  Slot slot;
  try {
    if (!tallies_[place].tallied) {
      ScoreTally tally(tally_plan_);
      tally.Start(score_size_);
      tally.TallyKept(tallies_[place]);
    }
    slot.lists = GatherScoreIdLists(state_, plan_, tallies_[place]);
    tallies_[place] = ScoreIdTally(score_ids_[place]);
    slot.rows = RowsOf(slot.lists);
    if (gathering_thread && reports_busy && state_.settings.AnyListForm() &&
        slot.rows <= kMaxRowsMadeAhead) {
      if (slot.lists.pilots) MakePilotRows(state_, *slot.lists.pilots);
      if (slot.lists.squads) MakeSquadRows(state_, *slot.lists.squads);
    }
  } catch (...) {
    slot.failure = std::current_exception();
  }
  slot.done = true;
  lock.lock();
  if (slot.failure) failed_ = true;
  ++finished_;
  finished_rows_ += slot.rows;
  slots_[place] = std::move(slot);
}

void ListGatherer::GatherAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (!MayStart()) {
      if (failed_ || next_start_ == score_ids_.size()) return;
      // Woken once half of the score IDs gathered ahead are taken, not at every one.
      gathering_waits_ = true;
      changed_.wait(lock, [this] {
        return stopping_ || (MayStart() && next_start_ - next_take_ <= kMaxAhead / 2);
      });
      gathering_waits_ = false;
    }
    if (stopping_) return;
    const size_t place = next_start_++;
    GatherPlace(lock, place, true);
    if (taking_waits_) changed_.notify_all();
    if (stopping_) return;
  }
}

ScoreIdLists ListGatherer::Take() {
  std::unique_lock<std::mutex> lock(mutex_);
  const size_t place = next_take_;
  while (!slots_[place].done) {
    if (next_start_ == place || MayStart()) {
      const size_t help = next_start_++;
      GatherPlace(lock, help, false);
      continue;
    }
    taking_waits_ = true;
    changed_.wait(lock, [this, place] { return slots_[place].done; });
    taking_waits_ = false;
  }
  Slot slot = std::move(slots_[place]);
  slots_[place] = Slot();
  ++next_take_;
  --finished_;
  finished_rows_ -= slot.rows;
  const bool wake =
      gathering_waits_ && MayStart() && next_start_ - next_take_ <= kMaxAhead / 2;
  lock.unlock();
  if (wake) changed_.notify_all();
  if (slot.failure) std::rethrow_exception(slot.failure);
  return std::move(slot.lists);
}

void ListGatherer::Recycle(ScoreIdLists lists) {
  // Without a gathering thread the lists were made here, and are freed here at once.
  if (!thread_.joinable()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  recycled_.push_back(std::move(lists));
}

}  // namespace console
}  // namespace zs
