#include "core/stats/console_state.h"

namespace zs {

const std::vector<const ScoreRecord*>& ConsoleState::ScoresOf(uint32_t score_id) {
  if (!scores_grouped_) {
    for (auto [slot, score] : tables.Scores) scores_by_id_[score.ScoreID].push_back(&score);
    scores_grouped_ = true;
  }
  static const std::vector<const ScoreRecord*> kNone;
  const auto it = scores_by_id_.find(score_id);
  return it == scores_by_id_.end() ? kNone : it->second;
}

}  // namespace zs
