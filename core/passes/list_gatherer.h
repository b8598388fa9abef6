// The lists of a run's score IDs, gathered on a thread of their own while the reports of the
// score ID before are written. Gathering only reads the run's state: what the state works out
// on first use is worked out before the thread starts, and the reports, written on the caller's
// thread meanwhile, change nothing that gathering reads. Every echo and every file stays on the
// caller's thread, in the order of a run that gathers each score ID's lists just before writing
// them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/passes/console_state.h"
#include "core/passes/pilot_pass.h"
#include "core/passes/squad_pass.h"

namespace zs {
namespace console {

struct ScoreIdLists {
  std::optional<PilotLists> pilots;  // when the pilot pass runs
  std::optional<SquadLists> squads;  // when the squad pass runs
};

// Whether a pass runs: its table holds records and one of its lists is switched on.
bool PilotPassRuns(const ConsoleState& state);
bool SquadPassRuns(const ConsoleState& state);

ScoreIdLists GatherScoreIdLists(ConsoleState& state, const SquadListPlan& plan,
                                uint32_t score_id);

class ListGatherer {
 public:
  // Starts gathering the lists of `score_ids` in their order, a few score IDs ahead of the one
  // taken last (fewer when their lists are long).
  ListGatherer(ConsoleState& state, std::vector<uint32_t> score_ids);
  // Stops after the score ID being gathered.
  ~ListGatherer();
  ListGatherer(const ListGatherer&) = delete;
  ListGatherer& operator=(const ListGatherer&) = delete;

  // The lists of the next score ID; what gathering them threw is thrown here.
  ScoreIdLists Take();

 private:
  struct Gathered {
    ScoreIdLists lists;
    size_t rows = 0;
  };
  void GatherAll();
  // Whether the gathered lists leave no room for another score ID's, and whether a gathering
  // that found them so goes on.
  bool Full() const;
  bool HalfEmpty() const;

  ConsoleState& state_;
  const std::vector<uint32_t> score_ids_;
  SquadListPlan plan_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Gathered> ready_;
  size_t ready_rows_ = 0;
  // What gathering threw; taken once the lists before it are.
  std::exception_ptr failure_;
  bool taking_waits_ = false;
  bool gathering_waits_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace console
}  // namespace zs
