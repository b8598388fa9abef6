// A ranked list of one statistic, best first, cut to TopX rows. Among equal values the entry
// offered first ranks higher, and a newcomer equal to the last row of a full list stays out: the
// same rows as a stable sort of everything offered, highest first, cut to TopX.
//
// Insertion costs O(log TopX); a newcomer that cannot enter a full list is refused by one
// comparison (WouldEnter), before its texts are even made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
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
 private:
  struct Row {
    RankedEntry entry;
    uint64_t order;  // when it was offered
  };
  struct Ranking {
    bool operator()(const Row& a, const Row& b) const {
      if (a.entry.Value != b.entry.Value) return a.entry.Value > b.entry.Value;
      return a.order < b.order;
    }
  };
  using Rows = std::multiset<Row, Ranking>;

 public:
  // Whether an entry of this value would take a place with at most top_x rows.
  bool WouldEnter(double value, uint32_t top_x) const {
    if (top_x == 0) return false;
    return rows_.size() < top_x || value > std::prev(rows_.end())->entry.Value;
  }

  // Offers the entry; it takes its ranked place or is dropped.
  void InsertRanked(const RankedEntry& entry, uint32_t top_x);

  // Drops every row.
  void ClearTopList() { rows_.clear(); }

  size_t Count() const { return rows_.size(); }

  class Iterator {
   public:
    const RankedEntry& operator*() const { return it_->entry; }
    const RankedEntry* operator->() const { return &it_->entry; }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const Iterator& o) const { return it_ == o.it_; }

   private:
    friend class TopList;
    explicit Iterator(Rows::const_iterator it) : it_(it) {}
    Rows::const_iterator it_;
  };
  // The rows, best first.
  Iterator begin() const { return Iterator(rows_.begin()); }
  Iterator end() const { return Iterator(rows_.end()); }

 private:
  Rows rows_;
  uint64_t offered_ = 0;
};

}  // namespace zs
