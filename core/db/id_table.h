// A table of records keyed by an unsigned 32-bit ID, iterated in ascending ID order.
//
// Size() is the number of addressable slots as each program defines it (see SizeRule); it is kept
// exactly, in 64 bits, but memory follows the records actually stored: the records lie in one
// flat array sorted by ID, so IDs scattered over the whole 32-bit range cost no more than dense
// ones. A record is found by its index where the IDs run without gaps and by binary search where
// they do not. Records stored in ascending ID order (the usual order of a database) are appended;
// any other order, or a replaced ID, is put right by one stable sort before the next read, the
// later of two records with the same ID winning.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <new>
#include <span>
#include <vector>

#include "core/base/large_allocator.h"
#include "core/base/large_array.h"
#include "core/db/radix_sort.h"

namespace zs {

enum class SizeRule {
  kHundredSlotSteps,   // the console program: the smallest multiple of 100 above the largest ID
  kLargestIdPlusOne,   // the dialog program: the largest ID plus one
};

template <typename Record>
class IdTable {
 private:
  struct Slot {
    uint32_t id;
    Record record;
  };

 public:
  struct Entry {
    uint32_t id;
    Record& record;
  };

  explicit IdTable(SizeRule rule) : rule_(rule) {}
  IdTable(const IdTable&) = delete;
  IdTable& operator=(const IdTable&) = delete;

  // Slots 0 .. Size()-1 are addressable; 0 while nothing was stored.
  uint64_t Size() const {
    if (slots_.empty()) return 0;
    if (rule_ == SizeRule::kHundredSlotSteps) return (uint64_t{largest_id_} / 100 + 1) * 100;
    return uint64_t{largest_id_} + 1;
  }

  // Number of records held.
  size_t Count() const {
    if (sorted_) return slots_.size();
    std::vector<uint32_t> ids;
    ids.reserve(slots_.size());
    for (const Slot& slot : slots_) ids.push_back(slot.id);
    std::sort(ids.begin(), ids.end());
    return static_cast<size_t>(std::unique(ids.begin(), ids.end()) - ids.begin());
  }

  Record* Get(uint32_t id) {
    if (!sorted_) Settle();
    return const_cast<Record*>(Find(id));
  }
  // The same without putting the order right first: slow until the table is settled.
  const Record* Get(uint32_t id) const {
    if (sorted_) return Find(id);
    for (size_t i = slots_.size(); i-- > 0;)
      if (slots_[i].id == id) return &slots_[i].record;
    return nullptr;
  }

  // The records by their place in ID order, 0 .. Count()-1, for walks that keep places instead
  // of IDs; IndexOf gives the place of an ID, or kNotFound. They need a settled table.
  static constexpr size_t kNotFound = ~size_t{0};
  size_t IndexOf(uint32_t id) const { return sorted_ ? FindIndex(id) : kNotFound; }
  // Whether IndexOf finds a place without searching: the IDs run without gaps.
  bool Gapless() const { return sorted_ && gapless_; }
  Record& At(size_t index) { return slots_[index].record; }
  const Record& At(size_t index) const { return slots_[index].record; }
  uint32_t IdAt(size_t index) const { return slots_[index].id; }

  // Stores the record in slot `id`, replacing a record already there. Throws std::bad_alloc,
  // keeping nothing, when memory for it cannot be had.
  void Put(uint32_t id, const Record& record) {
    slots_.push_back(Slot{id, record});
    if (slots_.size() == 1) {
      first_id_ = largest_id_ = id;
      return;
    }
    if (sorted_ && id > largest_id_) {
      gapless_ = gapless_ && id == largest_id_ + 1;
    } else {
      sorted_ = false;
    }
    largest_id_ = std::max(largest_id_, id);
  }

  // Stores the records of `later`, a table of the same rule, as if each were Put here in the
  // order it was stored there; `later` is left empty.
  void PutAll(IdTable& later) {
    if (later.slots_.empty()) return;
    const bool was_empty = slots_.empty();
    if (!was_empty && !(sorted_ && later.sorted_ && later.first_id_ > largest_id_)) {
      sorted_ = false;
    } else {
      gapless_ = (was_empty || (gapless_ && later.first_id_ == uint64_t{largest_id_} + 1)) &&
                 later.gapless_;
      sorted_ = later.sorted_;
      if (was_empty) first_id_ = later.first_id_;
    }
    largest_id_ = was_empty ? later.largest_id_ : std::max(largest_id_, later.largest_id_);
    // Two large tables are joined from the memory both hold already (LargeArray::Append).
    slots_.Append(std::move(later.slots_));
    later.Clear();
  }

  SizeRule rule() const { return rule_; }

  // Filling by place, for a file read in pieces on several threads: OpenPlaces makes room for
  // `count` records, PlaceAt writes each place once (distinct places from any thread), and
  // ClosePlaces, given the runs that filled the places in order, leaves the table as if every
  // record had been Put in that order.
  struct PlacedRun {
    size_t count = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    uint32_t largest = 0;
    bool ascending = true;  // each ID above the one before
    bool gapless = true;    // while ascending: each ID one above the one before

    void Note(uint32_t id) {
      if (count++ == 0) {
        first = last = largest = id;
        return;
      }
      if (id > last) {
        gapless = gapless && id == last + 1;
      } else {
        ascending = false;
      }
      last = id;
      largest = std::max(largest, id);
    }
  };
  // False, with the table left empty, when memory for the records cannot be had.
  bool OpenPlaces(size_t count) {
    Clear();
    try {
      slots_.ResizeUnset(count);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  void PlaceAt(size_t index, uint32_t id, const Record& record) {
    slots_[index] = Slot{id, record};
  }
  // The runs' counts add up to the count opened.
  void ClosePlaces(std::span<const PlacedRun> runs) {
    sorted_ = true;
    gapless_ = true;
    const PlacedRun* before = nullptr;
    for (const PlacedRun& run : runs) {
      if (run.count == 0) continue;
      if (before == nullptr) {
        first_id_ = run.first;
        largest_id_ = run.largest;
      } else {
        if (run.first > before->last) {
          gapless_ = gapless_ && run.first == uint64_t{before->last} + 1;
        } else {
          sorted_ = false;
        }
        largest_id_ = std::max(largest_id_, run.largest);
      }
      sorted_ = sorted_ && run.ascending;
      gapless_ = gapless_ && run.gapless;
      before = &run;
    }
  }

  // Room for `count` records, so that a table of known size is filled without regrowing.
  void Reserve(size_t count) {
    try {
      slots_.reserve(count);
    } catch (const std::bad_alloc&) {
    }
  }

  // Puts the order right after Puts in another order than ascending IDs. Reads do it anyway;
  // calling it once after filling keeps the const reads fast.
  void Settle() {
    if (sorted_) return;
    if (slots_.size() <= UINT32_MAX) {
      SortByIdAndPlace();
    } else {
      std::stable_sort(slots_.begin(), slots_.end(),
                       [](const Slot& a, const Slot& b) { return a.id < b.id; });
    }
    // Of equal IDs the last stored wins: keep the last of each run.
    size_t kept = 0;
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (i + 1 < slots_.size() && slots_[i + 1].id == slots_[i].id) continue;
      if (kept != i) slots_[kept] = std::move(slots_[i]);
      ++kept;
    }
    slots_.Truncate(kept);
    sorted_ = true;
    first_id_ = slots_[0].id;
    gapless_ = uint64_t{slots_.back().id} - first_id_ + 1 == slots_.size();
  }

  // Destroys every record and frees their memory; Size() goes back to 0.
  void Clear() {
    slots_ = LargeArray<Slot>();
    sorted_ = true;
    gapless_ = true;
    first_id_ = largest_id_ = 0;
  }

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = ptrdiff_t;
    using pointer = void;
    using reference = Entry;

    Entry operator*() const { return Entry{slot_->id, slot_->record}; }
    Iterator& operator++() {
      ++slot_;
      return *this;
    }
    bool operator==(const Iterator& o) const { return slot_ == o.slot_; }

   private:
    friend class IdTable;
    explicit Iterator(Slot* slot) : slot_(slot) {}
    Slot* slot_;
  };

  // Visits the records in ascending ID order. The table must not be changed during a visit.
  Iterator begin() {
    Settle();
    return Iterator(slots_.data());
  }
  Iterator end() { return Iterator(slots_.data() + slots_.size()); }

 private:
  // Orders the slots by ID and, among equal IDs, by the order they were stored in: a sort of
  // 8-byte keys (ID, place) by their ID, stable, and then one pass that moves every slot along
  // its cycle, in place, instead of a stable sort that moves whole records again and again.
  void SortByIdAndPlace() {
    const size_t n = slots_.size();
    LargeVector<uint64_t> keys(n);
    for (size_t i = 0; i < n; ++i) keys[i] = uint64_t{slots_[i].id} << 32 | i;
    RadixSortBy32Bits(std::span<uint64_t>(keys), 32);
    // keys[i]'s low half: the place of the slot that belongs at i; marked done once moved.
    constexpr uint64_t kDone = ~uint64_t{0};
    for (size_t i = 0; i < n; ++i) {
      if (keys[i] == kDone || static_cast<uint32_t>(keys[i]) == i) continue;
      Slot moving = std::move(slots_[i]);
      size_t at = i;
      for (;;) {
        const size_t from = static_cast<uint32_t>(keys[at]);
        keys[at] = kDone;
        if (from == i) {
          slots_[at] = std::move(moving);
          break;
        }
        slots_[at] = std::move(slots_[from]);
        at = from;
      }
    }
  }

  size_t FindIndex(uint32_t id) const {
    if (slots_.empty() || id < first_id_ || id > largest_id_) return kNotFound;
    if (gapless_) return id - first_id_;
    const auto it = std::lower_bound(slots_.begin(), slots_.end(), id,
                                     [](const Slot& s, uint32_t key) { return s.id < key; });
    return it != slots_.end() && it->id == id ? static_cast<size_t>(it - slots_.begin())
                                              : kNotFound;
  }
  const Record* Find(uint32_t id) const {
    const size_t index = FindIndex(id);
    return index == kNotFound ? nullptr : &slots_[index].record;
  }

  SizeRule rule_;
  LargeArray<Slot> slots_;
  bool sorted_ = true;   // ascending IDs, each once
  bool gapless_ = true;  // while sorted: the IDs run from first_id_ without gaps
  uint32_t first_id_ = 0;
  uint32_t largest_id_ = 0;
};

// Finds the places of many IDs in a settled table that is not changed meanwhile: by index where
// its IDs run without gaps, elsewhere through an open-addressing hash of its IDs, made once
// (8 bytes a bucket, two to four buckets a record), instead of a binary search for each.
template <typename Record>
class IdPlaces {
 public:
  explicit IdPlaces(const IdTable<Record>& table) : table_(table) {
    if (table.Gapless() || table.Count() == 0) return;
    size_t buckets = 16;
    while (buckets < 2 * table.Count()) buckets *= 2;
    mask_ = buckets - 1;
    buckets_.assign(buckets, Bucket{0, kEmpty});
    for (size_t i = 0; i < table.Count(); ++i) {
      const uint32_t id = table.IdAt(i);
      size_t b = BucketOf(id);
      while (buckets_[b].place != kEmpty) b = (b + 1) & mask_;
      buckets_[b] = Bucket{id, static_cast<uint32_t>(i)};
    }
  }

  // Asks the processor to fetch what Find(id) will read, for walks that know their IDs ahead.
  void Prefetch(uint32_t id) const {
    if (!buckets_.empty()) __builtin_prefetch(&buckets_[BucketOf(id)]);
  }

  // The place of `id` in the table, or IdTable<Record>::kNotFound.
  size_t Find(uint32_t id) const {
    if (buckets_.empty()) return table_.IndexOf(id);
    for (size_t b = BucketOf(id); buckets_[b].place != kEmpty; b = (b + 1) & mask_)
      if (buckets_[b].id == id) return buckets_[b].place;
    return IdTable<Record>::kNotFound;
  }

 private:
  static constexpr uint32_t kEmpty = ~uint32_t{0};
  // An ID beside its place, so that a probe reads one cache line.
  struct Bucket {
    uint32_t id;
    uint32_t place;
  };
  size_t BucketOf(uint32_t id) const {
    return static_cast<size_t>((uint64_t{id} * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }

  const IdTable<Record>& table_;
  size_t mask_ = 0;
  LargeVector<Bucket> buckets_;
};

}  // namespace zs
