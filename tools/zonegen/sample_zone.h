// A made-up zone for demonstrations and load tests: the bytes of user.dat, squad.dat and
// score.dat, shaped like a live zone's and fully determined by the options, so that every
// platform produces the same files from the same seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zs {

struct SampleZoneOptions {
  uint64_t seed = 1;
  uint32_t pilots = 1000;
  uint32_t squads = 40;
  uint32_t scores = 3000;     // score records
  uint32_t score_ids = 3;     // distinct score IDs; 0 counts as 1 when there are scores
  bool sparse = false;        // IDs and record numbers scattered over the whole 32-bit range
  bool ascending = false;     // score values rise with the record number (see MakeSampleZone)
  // 2024-01-01 00:00:00 UTC; activity spreads over the year before. Fixed, so that a zone made
  // in a test is the same every day; the zonegen program takes the current time instead.
  uint32_t now = 1704067200;
};

// Counts above this are refused by the program; it keeps every ID computation inside 32 bits.
inline constexpr uint32_t kMaxSampleCount = 1u << 31;

struct SampleZone {
  std::string users;                // user.dat
  std::string squads;               // squad.dat
  std::string scores;               // score.dat
  std::vector<uint32_t> score_ids;  // ascending
};

// What a live zone has and a tidy one would not, all present in a zone of a few hundred pilots
// and a few thousand scores: squads of very different sizes, pilots without a squad or pointing
// at a disbanded one, pilots that never scored, kills and points with long tails, deathless
// pilots, score records of missing pilots, and names with HTML's reserved characters, 8-bit
// bytes, leftovers after the NUL or no NUL at all.
//
// With `ascending`, the score records keep their pilots, score IDs and numbers, but their values
// rise with the record number, the order in which a score ID's records are ranked: every record
// of a score ID is at least as good as each earlier one in all eight pilot statistics, so that
// every entry enters every list, the worst case of ranked insertion. Kills and deaths have 16
// bits, so neighbours may tie on them (a tie enters a list unless it meets the last row).
SampleZone MakeSampleZone(const SampleZoneOptions& options);

}  // namespace zs
