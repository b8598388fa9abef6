// Whole records as byte strings, for the sample-zone generator and the tests. Unlike the encoders
// of core/db/records.h, these fill the fields the zone server keeps for itself with `filler`, so
// that a reader that strays into them shows up.
#pragma once

#include <cstdint>
#include <string>

#include "core/db/records.h"

namespace zs {

std::string EncodePilotRecord(const PilotRecord& record, uint8_t filler = 0);
std::string EncodeSquadRecord(const SquadRecord& record, uint8_t filler = 0);
std::string EncodeScoreRecord(const ScoreRecord& record, uint8_t filler = 0);

// A name field of exactly these bytes: shorter names are NUL-terminated, a 32-byte name has no
// NUL. `after_nul` is written after the terminating NUL when there is room.
std::string NameField(const std::string& name, const std::string& after_nul = "");

}  // namespace zs
