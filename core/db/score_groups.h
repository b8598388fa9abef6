// The console program's score records held in memory, grouped by score ID, where the score file
// holds a record number twice (a run tallies every other file as it reads it): one array in
// which each score ID's records lie together, the score IDs ascending, so that a walk over one
// score ID is linear. As in a table keyed by record number, a record number is held once, the
// later of two records with the same number winning, and Size() counts slots the way the
// console program does (the smallest multiple of 100 above the largest record number). Within a
// group the records are in the order they were read, or in ascending record number where a
// number was held twice: the passes rank and count by record number, not by place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/base/large_allocator.h"
#include "core/db/records.h"

namespace zs {

// Small map from score IDs to their numbers in order of first appearance, cheap to ask for every
// record of a file.
class ScoreIdNumbers {
 public:
  static constexpr uint32_t kAbsent = ~uint32_t{0};
  // The number of `id`, given it the next number when it is new.
  uint32_t Add(uint32_t id);
  uint32_t Find(uint32_t id) const;
  size_t size() const { return ids_.size(); }
  // The IDs by number.
  const std::vector<uint32_t>& ids() const { return ids_; }

 private:
  size_t Bucket(uint32_t id) const {
    return static_cast<size_t>((uint64_t{id} * 0x9E3779B97F4A7C15ull) >> 32) & (keys_.size() - 1);
  }
  void Grow();

  std::vector<uint32_t> keys_;
  std::vector<uint32_t> numbers_;  // kAbsent marks an empty bucket
  std::vector<uint32_t> ids_;
};

class ScoreGroups {
 public:
  ScoreGroups() = default;
  ScoreGroups(const ScoreGroups&) = delete;
  ScoreGroups& operator=(const ScoreGroups&) = delete;

  // Replaces everything with `records`, in the order they were read.
  void Assign(LargeVector<ScoreRecord> records);

  uint64_t Size() const;
  // Every record, grouped.
  std::span<const ScoreRecord> All() const;

  void Clear();

 private:
  void Group(LargeVector<ScoreRecord>& records);

  LargeVector<ScoreRecord> records_;
  uint32_t largest_number_ = 0;
};

// Sorts `numbers` ascending.
void SortNumbers(std::span<uint32_t> numbers);
// Whether a number occurs twice among two ascending runs, within either or in both.
bool AnyNumberTwice(std::span<const uint32_t> first, std::span<const uint32_t> second);
// Whether a number occurs twice among two runs in no order, none of them above `largest`, within
// either or in both; with `two_threads`, on this thread and a thread of its own. Throws
// std::bad_alloc when its scratch memory cannot be had.
bool AnyNumberTwiceInEither(std::span<const uint32_t> first, std::span<const uint32_t> second,
                            uint32_t largest, bool two_threads);
// Whether a number occurs twice among `numbers`, which it sorts.
bool AnyNumberTwice(std::span<uint32_t> numbers);

}  // namespace zs
