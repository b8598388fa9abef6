// A sort of integer keys by 32 of their bits, eleven bits a round, keeping the order of keys
// with equal bits: on millions of keys much quicker than a sort by comparisons.
#pragma once

#include <algorithm>
#include <array>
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
  // Three rounds of 2,048 counts rather than four of 256: each round writes every key to a
  // scattered place, and 2,048 places still take the writes without thrashing the cache.
  constexpr int kBits = 11;
  constexpr size_t kDigits = size_t{1} << kBits;
  LargeVector<Key> other(keys.size());
  std::span<Key> from = keys;
  std::span<Key> to(other.data(), other.size());
  for (int round = shift; round < shift + 32; round += kBits) {
    const Key mask = (Key{1} << std::min(kBits, shift + 32 - round)) - 1;
    std::array<size_t, kDigits + 1> starts{};
    for (Key k : from) ++starts[((k >> round) & mask) + 1];
    for (size_t b = 1; b <= kDigits; ++b) starts[b] += starts[b - 1];
    for (Key k : from) to[starts[(k >> round) & mask]++] = k;
    std::swap(from, to);
  }
  // Three rounds leave the sorted keys in the scratch array.
  std::copy(from.begin(), from.end(), keys.begin());
}

}  // namespace zs
