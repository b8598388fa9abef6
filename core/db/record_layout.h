// Byte offsets of the fields of one user.dat, squad.dat and score.dat record, the single source
// for the record decoders and encoders. Each layout also lists the spans the zone server keeps for
// itself, which this system skips when reading and fills when writing; the named fields and those
// spans together cover every byte of the record exactly once (checked at compile time below).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>

namespace zs {

inline constexpr size_t kNameFieldSize = 32;

struct ByteSpan {
  size_t offset;
  size_t size;
};

namespace pilot_layout {
inline constexpr size_t kUserId = 0;      // u32
inline constexpr size_t kName = 4;        // name field
inline constexpr size_t kSquadId = 164;   // u32
inline constexpr size_t kLastSeen = 184;  // u32 time
inline constexpr size_t kCreated = 188;   // u32 time
inline constexpr size_t kSize = 196;
inline constexpr ByteSpan kUnused[] = {{36, 128}, {168, 16}, {192, 4}};
}  // namespace pilot_layout

namespace squad_layout {
inline constexpr size_t kSquadId = 0;  // u32
inline constexpr size_t kName = 4;     // name field
inline constexpr size_t kSize = 72;
inline constexpr ByteSpan kUnused[] = {{36, 36}};
}  // namespace squad_layout

namespace score_layout {
inline constexpr size_t kRecordNumber = 0;  // u32
inline constexpr size_t kScoreId = 4;       // u32
inline constexpr size_t kUserId = 8;        // u32
inline constexpr size_t kKills = 14;        // u16
inline constexpr size_t kDeaths = 16;       // u16
inline constexpr size_t kKillPoints = 20;   // u32
inline constexpr size_t kFlagPoints = 24;   // u32
inline constexpr size_t kSize = 28;
inline constexpr ByteSpan kUnused[] = {{12, 2}, {18, 2}};
}  // namespace score_layout

namespace layout_internal {

// True when `fields` and `unused` are disjoint and together cover [0, size): a mistyped offset
// overlaps a neighbour or leaves a hole, and fails to compile instead of misreading every record.
constexpr bool CoversOnce(std::initializer_list<ByteSpan> fields, std::span<const ByteSpan> unused,
                          size_t size) {
  auto at = [&](size_t i) {
    return i < fields.size() ? fields.begin()[i] : unused[i - fields.size()];
  };
  const size_t n = fields.size() + unused.size();
  size_t covered = 0;
  for (size_t i = 0; i < n; ++i) {
    const ByteSpan a = at(i);
    if (a.offset + a.size > size) return false;
    covered += a.size;
    for (size_t j = i + 1; j < n; ++j) {
      const ByteSpan b = at(j);
      if (a.offset < b.offset + b.size && b.offset < a.offset + a.size) return false;
    }
  }
  return covered == size;
}

static_assert(CoversOnce({{pilot_layout::kUserId, 4},
                          {pilot_layout::kName, kNameFieldSize},
                          {pilot_layout::kSquadId, 4},
                          {pilot_layout::kLastSeen, 4},
                          {pilot_layout::kCreated, 4}},
                         pilot_layout::kUnused, pilot_layout::kSize));
static_assert(CoversOnce({{squad_layout::kSquadId, 4}, {squad_layout::kName, kNameFieldSize}},
                         squad_layout::kUnused, squad_layout::kSize));
static_assert(CoversOnce({{score_layout::kRecordNumber, 4},
                          {score_layout::kScoreId, 4},
                          {score_layout::kUserId, 4},
                          {score_layout::kKills, 2},
                          {score_layout::kDeaths, 2},
                          {score_layout::kKillPoints, 4},
                          {score_layout::kFlagPoints, 4}},
                         score_layout::kUnused, score_layout::kSize));

}  // namespace layout_internal
}  // namespace zs
