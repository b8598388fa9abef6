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

ListGatherer::~ListGatherer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ListGatherer::GatherAll() {
  for (uint32_t score_id : score_ids_) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !holding_; });
      if (stopping_) return;
    }
    std::optional<ScoreIdLists> lists;
    std::exception_ptr failure;
    try {
      lists = GatherScoreIdLists(state_, plan_, score_id);
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ready_ = std::move(lists);
      failure_ = failure;
      holding_ = true;
    }
    changed_.notify_all();
    if (failure) return;
  }
}

ScoreIdLists ListGatherer::Take() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return holding_; });
  holding_ = false;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  ScoreIdLists lists = std::move(*ready_);
  ready_.reset();
  lock.unlock();
  changed_.notify_all();
  return lists;
}

}  // namespace console
}  // namespace zs
