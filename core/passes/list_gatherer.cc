#include "core/passes/list_gatherer.h"

#include <utility>

namespace zs {
namespace console {

bool PilotPassRuns(const ConsoleState& state) {
  return state.tables.Pilots.Size() > 0 && state.settings.AnyPilotList();
}

bool SquadPassRuns(const ConsoleState& state) {
  return state.tables.Squads.Size() > 0 && state.settings.AnySquadList();
}

ScoreIdLists GatherScoreIdLists(ConsoleState& state, const SquadListPlan& plan,
                                uint32_t score_id) {
  ScoreIdLists lists;
  if (PilotPassRuns(state)) lists.pilots = GatherPilotLists(state, score_id);
  if (SquadPassRuns(state)) lists.squads = GatherSquadLists(state, plan, score_id);
  return lists;
}

ListGatherer::ListGatherer(ConsoleState& state, std::vector<uint32_t> score_ids)
    : state_(state), score_ids_(std::move(score_ids)) {
  if (score_ids_.empty()) return;
  state.tables.Pilots.Settle();
  state.tables.Squads.Settle();
  state.tables.Scores.Settle();
  state.PilotPlaces();
  if (SquadPassRuns(state)) {
    state.Members();
    plan_ = PlanSquadLists(state);
  }
  thread_ = std::thread([this] { GatherAll(); });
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

bool ListGatherer::Full() const {
  return !ready_.empty() && (ready_.size() >= kMaxAhead || ready_rows_ >= kMaxRowsAhead);
}

bool ListGatherer::HalfEmpty() const {
  return ready_.empty() || (ready_.size() <= kMaxAhead / 2 && ready_rows_ < kMaxRowsAhead / 2);
}

void ListGatherer::GatherAll() {
  for (uint32_t score_id : score_ids_) {
    bool reports_busy = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (Full()) {
        // Woken once half of the gathered lists are taken, not at every one.
        gathering_waits_ = true;
        changed_.wait(lock, [this] { return stopping_ || HalfEmpty(); });
        gathering_waits_ = false;
      }
      if (stopping_) return;
    }
    Gathered gathered;
    std::exception_ptr failure;
    try {
      gathered.lists = GatherScoreIdLists(state_, plan_, score_id);
      gathered.rows = RowsOf(gathered.lists);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_busy = ready_.size() >= kMaxAhead / 2;
      }
      // While the reports have several score IDs' lists to write, this thread has time to
      // spare: the rows are made here. Otherwise the reports make them as they write them.
      if (reports_busy && state_.settings.AnyListForm() && gathered.rows <= kMaxRowsMadeAhead) {
        if (gathered.lists.pilots) MakePilotRows(state_, *gathered.lists.pilots);
        if (gathered.lists.squads) MakeSquadRows(state_, *gathered.lists.squads);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (failure) {
        failure_ = failure;
      } else {
        ready_rows_ += gathered.rows;
        ready_.push_back(std::move(gathered));
      }
      wake = taking_waits_;
    }
    if (wake) changed_.notify_all();
    if (failure) return;
  }
}

ScoreIdLists ListGatherer::Take() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (ready_.empty() && !failure_) {
    taking_waits_ = true;
    changed_.wait(lock, [this] { return !ready_.empty() || failure_; });
    taking_waits_ = false;
  }
  if (ready_.empty()) std::rethrow_exception(std::exchange(failure_, nullptr));
  Gathered gathered = std::move(ready_.front());
  ready_.pop_front();
  ready_rows_ -= gathered.rows;
  const bool wake = gathering_waits_ && HalfEmpty();
  lock.unlock();
  if (wake) changed_.notify_all();
  return std::move(gathered.lists);
}

}  // namespace console
}  // namespace zs
