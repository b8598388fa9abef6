#include "core/db/score_groups.h"

#include <algorithm>
#include <bit>
#include <new>
#include <numeric>
#include <optional>
#include <queue>
#include <tuple>
#include <utility>

#include "core/base/large_array.h"
#include "core/base/run_beside.h"
#include "core/db/radix_sort.h"

namespace zs {

uint32_t ScoreIdNumbers::Find(uint32_t id) const {
  if (keys_.empty()) return kAbsent;
  for (size_t b = Bucket(id); numbers_[b] != kAbsent; b = (b + 1) & (keys_.size() - 1))
    if (keys_[b] == id) return numbers_[b];
  return kAbsent;
}

uint32_t ScoreIdNumbers::Add(uint32_t id) {
  if (2 * (ids_.size() + 1) > keys_.size()) Grow();
  size_t b = Bucket(id);
  for (; numbers_[b] != kAbsent; b = (b + 1) & (keys_.size() - 1))
    if (keys_[b] == id) return numbers_[b];
  const uint32_t number = static_cast<uint32_t>(ids_.size());
  keys_[b] = id;
  numbers_[b] = number;
  ids_.push_back(id);
  return number;
}

void ScoreIdNumbers::Grow() {
  const size_t buckets = std::max<size_t>(16, 2 * keys_.size());
  keys_.assign(buckets, 0);
  numbers_.assign(buckets, kAbsent);
  for (uint32_t number = 0; number < ids_.size(); ++number) {
    size_t b = Bucket(ids_[number]);
    while (numbers_[b] != kAbsent) b = (b + 1) & (buckets - 1);
    keys_[b] = ids_[number];
    numbers_[b] = number;
  }
}

namespace {

// The groups' places in the array: score IDs ascending, each followed by its count of records.
struct Layout {
  std::vector<uint32_t> ids;       // ascending
  std::vector<size_t> begin;       // per group, and one past the last
  std::vector<size_t> group_of;    // by ScoreIdNumbers number
};

Layout LayOut(const ScoreIdNumbers& numbers, const std::vector<uint64_t>& counts) {
  Layout layout;
  std::vector<uint32_t> order(numbers.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return numbers.ids()[a] < numbers.ids()[b]; });
  layout.group_of.resize(order.size());
  size_t begin = 0;
  for (size_t group = 0; group < order.size(); ++group) {
    layout.ids.push_back(numbers.ids()[order[group]]);
    layout.begin.push_back(begin);
    layout.group_of[order[group]] = group;
    begin += static_cast<size_t>(counts[order[group]]);
  }
  layout.begin.push_back(begin);
  return layout;
}

// While grouping records read in any order, a record's ScoreID field holds its place in the file
// (its group tells the score ID), and this marks a record that a later one replaced.
constexpr uint32_t kReplaced = ~uint32_t{0};

bool ReadBefore(const ScoreRecord& a, const ScoreRecord& b) {
  return std::tie(a.RecordNumber, a.ScoreID) < std::tie(b.RecordNumber, b.ScoreID);
}

}  // namespace

void ScoreGroups::Assign(LargeVector<ScoreRecord> records) {
  Clear();
  Group(records);
}

void ScoreGroups::Group(LargeVector<ScoreRecord>& records) {
  const size_t n = records.size();
  if (n >= kReplaced) throw std::bad_alloc();  // places would not fit the field
  ScoreIdNumbers numbers;
  std::vector<uint64_t> counts;
  for (const ScoreRecord& record : records) {
    const uint32_t number = numbers.Add(record.ScoreID);
    if (number == counts.size()) counts.push_back(0);
    ++counts[number];
  }
  Layout layout = LayOut(numbers, counts);
  // Into groups, keeping the order read within each, by one in-place permutation.
  {
    std::vector<size_t> next(layout.begin.begin(), layout.begin.end() - 1);
    LargeVector<uint32_t> to(n);
    for (size_t i = 0; i < n; ++i) {
      to[i] = static_cast<uint32_t>(next[layout.group_of[numbers.Find(records[i].ScoreID)]]++);
      records[i].ScoreID = static_cast<uint32_t>(i);
    }
    for (size_t i = 0; i < n; ++i) {
      while (to[i] != i) {
        const uint32_t j = to[i];
        std::swap(records[i], records[j]);
        std::swap(to[i], to[j]);
      }
    }
  }
  const size_t groups = layout.ids.size();
  bool each_number_once;
  {
    LargeVector<uint32_t> numbers_read(n);
    for (size_t i = 0; i < n; ++i) numbers_read[i] = records[i].RecordNumber;
    each_number_once = !AnyNumberTwice(numbers_read);
  }
  if (each_number_once) {
    // Nothing to replace: the groups keep the order read.
    records_.swap(records);
    largest_number_ = 0;
    for (size_t g = 0; g < groups; ++g) {
      for (size_t i = layout.begin[g]; i < layout.begin[g + 1]; ++i) {
        ScoreRecord& record = records_[i];
        record.ScoreID = layout.ids[g];
        largest_number_ = std::max(largest_number_, record.RecordNumber);
      }
    }
    return;
  }
  for (size_t g = 0; g < groups; ++g)
    std::sort(records.begin() + layout.begin[g], records.begin() + layout.begin[g + 1],
              ReadBefore);
  // Of the records with one number, in whichever groups, the one read last stays: visit all in
  // order of number and place read, merging the groups.
  using Cursor = std::pair<size_t, size_t>;  // place, end of its group
  auto later = [&](const Cursor& a, const Cursor& b) {
    return ReadBefore(records[b.first], records[a.first]);
  };
  std::priority_queue<Cursor, std::vector<Cursor>, decltype(later)> heads(later);
  for (size_t g = 0; g < groups; ++g)
    if (layout.begin[g] < layout.begin[g + 1]) heads.push({layout.begin[g], layout.begin[g + 1]});
  size_t previous = n;
  while (!heads.empty()) {
    Cursor head = heads.top();
    heads.pop();
    if (previous != n && records[previous].RecordNumber == records[head.first].RecordNumber)
      records[previous].ScoreID = kReplaced;
    previous = head.first;
    if (++head.first < head.second) heads.push(head);
  }
  records_.swap(records);
  largest_number_ = 0;
  size_t kept = 0;
  for (size_t g = 0; g < groups; ++g) {
    for (size_t i = layout.begin[g]; i < layout.begin[g + 1]; ++i) {
      if (records_[i].ScoreID == kReplaced) continue;
      ScoreRecord& record = records_[kept++];
      record = records_[i];
      record.ScoreID = layout.ids[g];
      largest_number_ = std::max(largest_number_, record.RecordNumber);
    }
  }
  records_.resize(kept);
}

uint64_t ScoreGroups::Size() const {
  if (records_.empty()) return 0;
  return (uint64_t{largest_number_} / 100 + 1) * 100;
}

std::span<const ScoreRecord> ScoreGroups::All() const {
  return std::span<const ScoreRecord>(records_.data(), records_.size());
}

void ScoreGroups::Clear() {
  LargeVector<ScoreRecord>().swap(records_);
  largest_number_ = 0;
}

void SortNumbers(std::span<uint32_t> numbers) { RadixSortBy32Bits(numbers, 0); }

bool AnyNumberTwice(std::span<const uint32_t> first, std::span<const uint32_t> second) {
  if (std::adjacent_find(first.begin(), first.end()) != first.end() ||
      std::adjacent_find(second.begin(), second.end()) != second.end())
    return true;
  // Steps without a branch on which side is lower: scattered numbers interleave at random, and
  // a branch on it would be mispredicted every other step.
  size_t a = 0;
  size_t b = 0;
  while (a < first.size() && b < second.size()) {
    const uint32_t x = first[a];
    const uint32_t y = second[b];
    if (x == y) return true;
    const size_t lower = x < y;
    a += lower;
    b += lower ^ 1;
  }
  return false;
}

namespace {

// Numbers grouped by their top bits: those of group g lie in grouped[starts[g], starts[g + 1]).
// A scattering pass over the numbers and then small groups that stay in the cache, where a sort
// would scatter them three times.
constexpr int kGroupBits = 11;
constexpr size_t kGroups = size_t{1} << kGroupBits;

struct Grouped {
  LargeArray<uint32_t> grouped;
  std::vector<size_t> starts;

  Grouped(std::span<const uint32_t> numbers, int shift) : starts(kGroups + 1) {
    grouped.ResizeUnset(numbers.size());
    for (const uint32_t n : numbers) ++starts[(n >> shift) + 1];
    for (size_t g = 1; g <= kGroups; ++g) starts[g] += starts[g - 1];
    std::vector<size_t> next(starts.begin(), starts.end() - 1);
    for (const uint32_t n : numbers) grouped[next[n >> shift]++] = n;
  }
  std::span<const uint32_t> Group(size_t g) const {
    return std::span<const uint32_t>(grouped.data() + starts[g], starts[g + 1] - starts[g]);
  }
};

// Whether a number occurs twice in groups [from, to) of `a` and `b` together.
bool AnyTwiceInGroups(const Grouped& a, const Grouped& b, size_t from, size_t to) {
  // An open-addressing set, emptied for each group by a new stamp.
  constexpr int kSetBits = 13;
  constexpr size_t kSet = size_t{1} << kSetBits;
  std::vector<uint32_t> set(kSet);
  std::vector<uint32_t> stamps(kSet);
  uint32_t stamp = 0;
  LargeVector<uint32_t> many;
  for (size_t g = from; g < to; ++g) {
    const std::span<const uint32_t> in_a = a.Group(g);
    const std::span<const uint32_t> in_b = b.Group(g);
    if (in_a.size() + in_b.size() < 2) continue;
    if (in_a.size() + in_b.size() > kSet / 2) {
      // Numbers bunched in one group (a few far above the rest) are sorted instead.
      many.assign(in_a.begin(), in_a.end());
      many.insert(many.end(), in_b.begin(), in_b.end());
      if (AnyNumberTwice(std::span<uint32_t>(many))) return true;
      continue;
    }
    ++stamp;
    for (const std::span<const uint32_t> numbers : {in_a, in_b}) {
      for (const uint32_t n : numbers) {
        size_t at = (n * uint32_t{0x9E3779B1}) >> (32 - kSetBits);
        for (; stamps[at] == stamp; at = (at + 1) & (kSet - 1))
          if (set[at] == n) return true;
        stamps[at] = stamp;
        set[at] = n;
      }
    }
  }
  return false;
}

}  // namespace

bool AnyNumberTwiceInEither(std::span<const uint32_t> first, std::span<const uint32_t> second,
                            uint32_t largest, bool two_threads) {
  const int shift = std::max(0, static_cast<int>(std::bit_width(largest)) - kGroupBits);
  std::optional<Grouped> a;
  std::optional<Grouped> b;
  auto group_first = [&] { a.emplace(first, shift); };
  auto group_second = [&] { b.emplace(second, shift); };
  if (!two_threads) {
    group_first();
    group_second();
    return AnyTwiceInGroups(*a, *b, 0, kGroups);
  }
  RunBeside(group_second, group_first);
  // Each thread takes groups holding about half the numbers.
  const size_t total = first.size() + second.size();
  size_t split = 0;
  for (size_t held = 0; split < kGroups && 2 * held < total; ++split)
    held += a->Group(split).size() + b->Group(split).size();
  bool lower = false;
  bool upper = false;
  RunBeside([&] { upper = AnyTwiceInGroups(*a, *b, split, kGroups); },
            [&] { lower = AnyTwiceInGroups(*a, *b, 0, split); });
  return lower || upper;
}

bool AnyNumberTwice(std::span<uint32_t> numbers) {
  SortNumbers(numbers);
  return AnyNumberTwice(std::span<const uint32_t>(numbers), {});
}

}  // namespace zs
