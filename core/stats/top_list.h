// A ranked list of one statistic, best first, cut to TopX rows. Among equal values the entry
// offered first ranks higher, and a newcomer equal to the last row of a full list stays out: the
// same rows as a stable sort of everything offered, highest first, cut to TopX.
//
// A newcomer that cannot enter a full list is refused by one comparison (WouldEnter), before
// its texts are even made. The rows are kept in a heap with the last row on top, so an entry
// costs a logarithmic step whatever the order of the values and however long the list; the
// ranking is worked out when the rows are first looked at after entries were offered.
//
// A list can also take gathered Candidates whole (TakeCandidates): then the rows are ranked and
// their texts made only when they are first looked at, so a list that no report writes costs no
// more than gathering it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/base/message_buffer.h"
#include "core/db/records.h"
#include "core/stats/candidates.h"

namespace zs {

// A value text: at most 32 characters, kept inline.
class ShortText {
 public:
  ShortText() = default;
  explicit ShortText(std::string_view text);
  // The composed text, copied as a whole field: rows are made millions of times.
  explicit ShortText(const MessageBuffer& message);
  std::string_view view() const { return std::string_view(bytes_, size_); }
  // The whole field: the text, then bytes of no meaning up to kFieldSize.
  static constexpr size_t kFieldSize = 32;
  const char* field() const { return bytes_; }

 private:
  char bytes_[kFieldSize] = {};
  uint8_t size_ = 0;
};

struct RankedEntry {
  NameText Name;
  NameText Squad;
  ShortText ValueText;  // the value as the reports print it
  double Value = 0;
};

class TopList {
 public:
  // Whether an entry of this value would take a place with at most top_x rows.
  bool WouldEnter(double value, uint32_t top_x) const {
    if (top_x == 0) return false;
    return heap_.size() < top_x || value > heap_.front().value;
  }

  // Offers the entry; it takes its ranked place or is dropped. Not for a list holding taken
  // candidates: clear it first.
  void InsertRanked(const RankedEntry& entry, uint32_t top_x);

  // Makes the row of kept[i], the kept candidates being best first; the rows after it are there
  // for a maker that fetches ahead what it will look up. A list calls it for i = 0, 1, 2 ...
  // in turn, once each.
  using RowMaker =
      std::function<RankedEntry(std::span<const Candidates::Offer> kept, size_t i)>;
  // Replaces the rows by the best of `candidates`, ranked as Candidates ranks them; `make_row`
  // is called once for each of them when the rows are first looked at, and must stay valid
  // until then.
  void TakeCandidates(Candidates candidates, RowMaker make_row);

  // Replaces the rows by `rows`, made ahead and ranked best first. Returns the storage of the
  // rows replaced, emptied, so that the one who made `rows` can free or reuse it.
  std::vector<RankedEntry> TakeRows(std::vector<RankedEntry> rows);

  // Drops every row.
  void ClearTopList() {
    rows_.clear();
    heap_.clear();
    ranked_.clear();
    ranked_stale_ = false;
    next_arrival_ = 0;
    taken_.reset();
    make_row_ = nullptr;
    holds_taken_ = false;
  }

  size_t Count() const { return holds_taken_ ? taken_count_ : heap_.size(); }

  class Iterator {
   public:
    const RankedEntry& operator*() const { return list_->rows_[*it_]; }
    const RankedEntry* operator->() const { return &**this; }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const Iterator& o) const { return it_ == o.it_; }

   private:
    friend class TopList;
    Iterator(const TopList* list, std::vector<uint32_t>::const_iterator it)
        : list_(list), it_(it) {}
    const TopList* list_;
    std::vector<uint32_t>::const_iterator it_;
  };
  // The rows, best first. Offering entries invalidates iterators.
  Iterator begin() const { return Iterator(this, Ranked().begin()); }
  Iterator end() const { return Iterator(this, Ranked().end()); }

 private:
  // A listed row's rank key beside its index, so that the heap works on contiguous keys.
  struct Place {
    double value;
    uint64_t arrival;  // when it was offered
    uint32_t row;
  };
  // Whether a ranks above b: a higher value, or the same value offered earlier.
  static bool Above(const Place& a, const Place& b) {
    return a.value > b.value || (a.value == b.value && a.arrival < b.arrival);
  }
  // Moves the place at `index` down the heap to where it belongs.
  void SiftDown(size_t index);
  const std::vector<uint32_t>& Ranked() const;

  // The rows stay where they were stored; a row pushed out of a full list leaves its place to
  // the newcomer. `heap_` is a heap of the listed rows with the last-ranked on top. Rows of
  // taken candidates are made on the first look, so they too are a cache.
  mutable std::vector<RankedEntry> rows_;
  std::vector<Place> heap_;
  uint64_t next_arrival_ = 0;
  // The listed rows best first, worked out again on the first look after a change: a cache of
  // what the heap holds, not state of its own.
  mutable std::vector<uint32_t> ranked_;
  mutable bool ranked_stale_ = false;
  // Taken candidates, kept until their rows are made.
  bool holds_taken_ = false;
  size_t taken_count_ = 0;
  mutable std::optional<Candidates> taken_;
  mutable RowMaker make_row_;
};

}  // namespace zs
