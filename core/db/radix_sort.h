// A sort of integer keys by 32 of their bits, a byte a round, keeping the order of keys with
// equal bits: on millions of keys much quicker than a sort by comparisons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "core/base/large_allocator.h"

namespace zs {

// Sorts `keys` ascending by the bits `shift` .. `shift` + 31, stably. Throws std::bad_alloc,
// leaving `keys` as they were, when its scratch array cannot be had.
template <typename Key>
void RadixSortBy32Bits(std::span<Key> keys, int shift) {
  LargeVector<Key> other(keys.size());
  std::span<Key> from = keys;
  std::span<Key> to(other.data(), other.size());
  for (int round = shift; round < shift + 32; round += 8) {
    size_t starts[257] = {};
    for (Key k : from) ++starts[((k >> round) & 0xFF) + 1];
    for (size_t b = 1; b < 257; ++b) starts[b] += starts[b - 1];
    for (Key k : from) to[starts[(k >> round) & 0xFF]++] = k;
    std::swap(from, to);
  }
  // Four rounds leave the sorted keys where they started.
}

}  // namespace zs
