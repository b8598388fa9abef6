/*
 * Builds one large sample zone, rearranges its score records as the shape asks and writes the
 * three files. Users and squads are written as generated.
 */
#include "tests/support/zone_shapes.h"

#include "core/db/records.h"
#include "core/db/little_endian.h"
#include "tests/support/temp_dir.h"
#include "tools/zonegen/sample_zone.h"

namespace zs::testing {

void WriteZoneShape(const std::string& dir, const ZoneShape& shape) {
  SampleZoneOptions options;
  // Enough pilots for user.dat to be read in halves too.
  options.pilots = 70000;
  options.squads = 60;
  options.scores = 90000;
  options.score_ids = 5;
  options.sparse = shape.scattered;
  SampleZone zone = MakeSampleZone(options);
  if (shape.repeated_numbers) {
    // Every 97th record again, its points changed: the later one counts.
    const size_t count = zone.scores.size() / kScoreRecordSize;
    // count is taken before the loop appends, so copies are not copied again: 90000 records gain
    // 928, at indexes 0, 97 and so on to 89919.
    for (size_t i = 0; i < count; i += 97) {
      std::string record = zone.scores.substr(i * kScoreRecordSize, kScoreRecordSize);
      auto* bytes = reinterpret_cast<uint8_t*>(record.data());
      // 100 points become 307. The result differs from the old value even when it wraps.
      EncodeFixed32(bytes + score_layout::kKillPoints,
                    DecodeFixed32(bytes + score_layout::kKillPoints) * 3 + 7);
      zone.scores += record;
    }
  }
  if (shape.halves_swapped) {
    // Dividing before multiplying keeps the cut on a record boundary.
    const size_t half = zone.scores.size() / kScoreRecordSize / 2 * kScoreRecordSize;
    zone.scores = zone.scores.substr(half) + zone.scores.substr(0, half);
  }
  WriteFile(dir + "/user.dat", zone.users);
  WriteFile(dir + "/squad.dat", zone.squads);
  WriteFile(dir + "/score.dat", zone.scores);
}

}  // namespace zs::testing
