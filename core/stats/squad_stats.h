// The eight squad statistics of one aggregated squad: value, candidate rule and value text,
// with the two programs' rules side by side.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/message_buffer.h"
#include "core/db/records.h"
#include "core/stats/stat_kind.h"

namespace zs {

struct SquadBounds {
  uint32_t min_members;
  uint32_t min_kills;
};

// (100 × max(K − D, 0) + 10 × KP) / (K + 100), in double precision.
double SquadRating(const SquadRecord& squad);

// The sort value; the dialog program sorts the rating by its whole part.
double ConsoleSquadValue(StatKind kind, const SquadRecord& squad);
double DialogSquadValue(StatKind kind, const SquadRecord& squad);

bool IsConsoleSquadCandidate(StatKind kind, const SquadRecord& squad, SquadBounds bounds);
bool IsDialogSquadCandidate(StatKind kind, const SquadRecord& squad, SquadBounds bounds);

// Composes the console program's value text in `message` (which is left with 0 digits).
void ComposeConsoleSquadText(StatKind kind, const SquadRecord& squad, double value,
                             MessageBuffer& message);
std::string DialogSquadText(StatKind kind, const SquadRecord& squad, double value);

}  // namespace zs
