// Zones whose score files take each of the ways a run reads them: record numbers ascending (the
// zone server's order), scattered, and held twice. Large enough to be read in two halves.
#pragma once

#include <array>
#include <string>

namespace zs::testing {

struct ZoneShape {
  const char* name;
  bool scattered;        // IDs and record numbers over the whole 32-bit range, in no order
  bool repeated_numbers;  // some records repeated at the end with other values
  bool halves_swapped;    // each half ascending, the second half's numbers below the first's
};

inline constexpr std::array<ZoneShape, 4> kZoneShapes = {{
    {"ascending", false, false, false},
    {"scattered", true, false, false},
    {"repeated numbers", false, true, false},
    {"halves swapped", false, false, true},
}};

// Writes user.dat, squad.dat and score.dat of the shape into `dir`.
void WriteZoneShape(const std::string& dir, const ZoneShape& shape);

}  // namespace zs::testing
