// One list of a score ID as gathered from its records, before any of its rows is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/stats/candidates.h"
#include "core/stats/scan_progress.h"
#include "core/stats/stat_kind.h"
#include "core/stats/top_list.h"

namespace zs {

// One list of a score ID gathered ahead of its reports: its candidates, ranked when they are
// first looked at, and the tenths that a walk for this list alone reaches (its dots).
struct GatheredList {
  GatheredList(StatKind list_kind, uint32_t top_x) : kind(list_kind), candidates(top_x) {}

  StatKind kind;
  Candidates candidates;
  TenthsReached tenths;
  // The rows of the candidates, best first, when they were made ahead of the reports.
  std::optional<std::vector<RankedEntry>> rows;

  // How many rows the list holds.
  size_t Rows() { return rows ? rows->size() : candidates.Kept(); }
};

}  // namespace zs
