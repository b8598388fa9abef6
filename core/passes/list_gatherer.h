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
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/passes/console_state.h"
#include "core/passes/pilot_pass.h"
#include "core/passes/score_tally.h"
#include "core/passes/squad_pass.h"
#include "core/passes/zone_scores.h"

namespace zs {
namespace console {

struct ScoreIdLists {
  std::optional<PilotLists> pilots;  // when the pilot pass runs
  std::optional<SquadLists> squads;  // when the squad pass runs
};

// Whether a pass runs: its table holds records and one of its lists is switched on.
bool PilotPassRuns(const ConsoleState& state);
bool SquadPassRuns(const ConsoleState& state);

// Takes the lists out of the score ID's tally; only reads the state.
ScoreIdLists GatherScoreIdLists(const ConsoleState& state, const SquadListPlan& plan,
                                ScoreIdTally& tally);

class ListGatherer {
 public:
  // Takes the tallies of `score_ids` out of state.scores and starts gathering their lists in
  // their order, a few score IDs ahead of the one taken last (fewer when their lists are long).
  // Without `own_thread`, or when no thread can be started, each score ID's lists are gathered
  // as they are taken.
  ListGatherer(ConsoleState& state, std::vector<uint32_t> score_ids, bool own_thread = true);
  // Stops after the score IDs being gathered.
  ~ListGatherer();
  ListGatherer(const ListGatherer&) = delete;
  ListGatherer& operator=(const ListGatherer&) = delete;

  // The lists of the next score ID; what gathering them threw is thrown here. Rather than wait
  // for them, the caller gathers a score ID that nobody has started on.
  ScoreIdLists Take();
  // Takes back lists whose reports are written. Their memory was taken on the gathering
  // thread, and is given back there: freed on another thread, it would wait for that thread's
  // allocator.
  void Recycle(ScoreIdLists lists);

 private:
  // A score ID's place in the order, from its start to its taking.
  struct Slot {
    bool done = false;
    ScoreIdLists lists;
    size_t rows = 0;
    std::exception_ptr failure;
  };
  void GatherAll();
  // Gathers the score ID at `place`, which the caller has claimed; the lock is released
  // meanwhile. On the gathering thread, it first frees the lists recycled, and makes the rows
  // too when the reports are busy.
  void GatherPlace(std::unique_lock<std::mutex>& lock, size_t place, bool gathering_thread);
  // Whether another score ID may be started: a few ahead of the one taken next, and only one
  // while the finished ones hold many rows.
  bool MayStart() const;

  // Only read while gathering: the reports written meanwhile change nothing that gathering
  // reads.
  const ConsoleState& state_;
  const std::vector<uint32_t> score_ids_;
  // By place in score_ids_, until its lists are gathered; those of few records are tallied
  // then.
  std::vector<ScoreIdTally> tallies_;
  TallyPlan tally_plan_;
  uint64_t score_size_;
  SquadListPlan plan_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;  // by place in score_ids_
  std::vector<ScoreIdLists> recycled_;
  size_t next_start_ = 0;    // the first place nobody has started on
  size_t next_take_ = 0;
  size_t finished_ = 0;      // done and not taken
  size_t finished_rows_ = 0;
  bool failed_ = false;
  bool taking_waits_ = false;
  bool gathering_waits_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace console
}  // namespace zs
