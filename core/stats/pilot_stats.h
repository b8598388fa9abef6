// The eight pilot statistics of one score record: value, candidate rule and value text, with
// the two programs' rules side by side. Sums that can pass 2^32 are formed in 64 bits.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/message_buffer.h"
#include "core/db/records.h"
#include "core/stats/stat_kind.h"

namespace zs {

// 10 × (KP + 10 × max(K − D, 0)) / (K + 100), truncated.
uint64_t PilotRating(const ScoreRecord& score);

// The sort value. The dialog program rounds the average kill and a ratio to single precision.
double ConsolePilotValue(StatKind kind, const ScoreRecord& score);
double DialogPilotValue(StatKind kind, const ScoreRecord& score);

// Whether the record is a candidate of the list (its pilot exists and its score ID matched).
bool IsConsolePilotCandidate(StatKind kind, const ScoreRecord& score, uint32_t min_kills);
bool IsDialogPilotCandidate(StatKind kind, const ScoreRecord& score, uint32_t min_kills);

// Composes the console program's value text in `message` (which is left with 0 digits).
void ComposeConsolePilotText(StatKind kind, const ScoreRecord& score, double value,
                             MessageBuffer& message);
std::string DialogPilotText(StatKind kind, const ScoreRecord& score, double value);

}  // namespace zs
