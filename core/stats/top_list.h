// A ranked list of one statistic, best first, cut to TopX rows. Among equal values the entry
// offered first ranks higher, and a newcomer equal to the last row of a full list stays out: the
// same rows as a stable sort of everything offered, highest first, cut to TopX.
//
// A newcomer that cannot enter a full list is refused by one comparison (WouldEnter), before
// its texts are even made; one that enters is placed by binary search, and one that enters at
// the top or the bottom moves nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>
#include <string_view>

#include "core/db/records.h"

namespace zs {

// A value text: at most 32 characters, kept inline.
class ShortText {
 public:
  ShortText() = default;
  explicit ShortText(std::string_view text);
  std::string_view view() const { return std::string_view(bytes_, size_); }

 private:
  char bytes_[32] = {};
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
    return ranked_.size() < top_x || value > rows_[ranked_.back()].Value;
  }

  // Offers the entry; it takes its ranked place or is dropped.
  void InsertRanked(const RankedEntry& entry, uint32_t top_x);

  // Drops every row.
  void ClearTopList() {
    rows_.clear();
    ranked_.clear();
  }

  size_t Count() const { return ranked_.size(); }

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
    Iterator(const TopList* list, std::deque<uint32_t>::const_iterator it)
        : list_(list), it_(it) {}
    const TopList* list_;
    std::deque<uint32_t>::const_iterator it_;
  };
  // The rows, best first. Offering entries invalidates iterators.
  Iterator begin() const { return Iterator(this, ranked_.begin()); }
  Iterator end() const { return Iterator(this, ranked_.end()); }

 private:
  // The rows stay where they were stored; a row pushed out of a full list leaves its place to
  // the newcomer. `ranked_` holds their indexes best first: a newcomer goes in after every row
  // of its value or more, and inserting at either end (the common cases) costs nothing to move.
  std::vector<RankedEntry> rows_;
  std::deque<uint32_t> ranked_;
};

}  // namespace zs
