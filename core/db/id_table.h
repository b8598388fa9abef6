// A table of records keyed by an unsigned 32-bit ID, iterated in ascending ID order.
//
// Size() is the number of addressable slots as each program defines it (see SizeRule); it is kept
// exactly, in 64 bits, but memory follows the records actually stored: slots live in pages of 64
// that are made only when an ID within them is stored, and a page holds just its records. So IDs
// scattered over the whole 32-bit range cost no more than dense ones, and growth never copies
// the whole table.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <new>
#include <unordered_map>
#include <vector>

namespace zs {

enum class SizeRule {
  kHundredSlotSteps,   // the console program: the smallest multiple of 100 above the largest ID
  kLargestIdPlusOne,   // the dialog program: the largest ID plus one
};

template <typename Record>
class IdTable {
 private:
  static constexpr uint32_t kPageBits = 6;
  static constexpr uint32_t kPageSlots = 1u << kPageBits;
  static constexpr uint32_t kPageMask = kPageSlots - 1;

  struct Page {
    uint64_t mask = 0;             // bit b set: slot (page_no * 64 + b) holds a record
    std::vector<Record> records;   // the held records in slot order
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
    if (!any_) return 0;
    if (rule_ == SizeRule::kHundredSlotSteps) return (uint64_t{largest_id_} / 100 + 1) * 100;
    return uint64_t{largest_id_} + 1;
  }

  // Number of records held.
  size_t Count() const { return count_; }

  Record* Get(uint32_t id) {
    Page* page = FindPage(id >> kPageBits);
    if (page == nullptr) return nullptr;
    const uint64_t bit = uint64_t{1} << (id & kPageMask);
    if ((page->mask & bit) == 0) return nullptr;
    return &page->records[Rank(page->mask, id)];
  }
  const Record* Get(uint32_t id) const { return const_cast<IdTable*>(this)->Get(id); }

  // Stores the record in slot `id`, replacing a record already there. Returns false, keeping
  // nothing, when memory for it cannot be had.
  bool Put(uint32_t id, const Record& record) {
    try {
      const uint32_t page_no = id >> kPageBits;
      Page* page = FindPage(page_no);
      if (page == nullptr) page = AddPage(page_no);
      const uint64_t bit = uint64_t{1} << (id & kPageMask);
      const size_t rank = Rank(page->mask, id);
      if (page->mask & bit) {
        page->records[rank] = record;
        return true;
      }
      page->records.insert(page->records.begin() + static_cast<ptrdiff_t>(rank), record);
      page->mask |= bit;
    } catch (const std::bad_alloc&) {
      return false;
    }
    ++count_;
    if (!any_ || id > largest_id_) largest_id_ = id;
    any_ = true;
    return true;
  }

  // Destroys every record; Size() goes back to 0.
  void Clear() {
    pages_.clear();
    order_.clear();
    order_dirty_ = false;
    cached_ = nullptr;
    direct_.clear();
    direct_.shrink_to_fit();
    count_ = 0;
    any_ = false;
    largest_id_ = 0;
  }

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Entry;
    using difference_type = ptrdiff_t;
    using pointer = void;
    using reference = Entry;

    Entry operator*() const {
      return Entry{(page_no() << kPageBits) | static_cast<uint32_t>(std::countr_zero(mask_left_)),
                   page_->records[index_]};
    }
    Iterator& operator++() {
      mask_left_ &= mask_left_ - 1;
      ++index_;
      if (mask_left_ == 0) {
        ++order_pos_;
        Settle();
      }
      return *this;
    }
    bool operator==(const Iterator& o) const {
      return order_pos_ == o.order_pos_ && mask_left_ == o.mask_left_;
    }

   private:
    friend class IdTable;
    Iterator(IdTable* table, size_t order_pos) : table_(table), order_pos_(order_pos) { Settle(); }
    uint32_t page_no() const { return table_->order_[order_pos_]; }
    void Settle() {
      mask_left_ = 0;
      index_ = 0;
      page_ = nullptr;
      while (order_pos_ < table_->order_.size()) {
        page_ = &table_->pages_.find(page_no())->second;
        if (page_->mask != 0) {
          mask_left_ = page_->mask;
          return;
        }
        ++order_pos_;
      }
    }

    IdTable* table_;
    size_t order_pos_;
    Page* page_ = nullptr;
    uint64_t mask_left_ = 0;
    size_t index_ = 0;
  };

  // Visits the records in ascending ID order. The table must not be changed during a visit.
  Iterator begin() {
    SortPages();
    return Iterator(this, 0);
  }
  Iterator end() { return Iterator(this, order_.size()); }

 private:
  static size_t Rank(uint64_t mask, uint32_t id) {
    const uint64_t below = (uint64_t{1} << (id & kPageMask)) - 1;
    return static_cast<size_t>(std::popcount(mask & below));
  }

  Page* FindPage(uint32_t page_no) {
    if (page_no < direct_.size()) return direct_[page_no];
    if (cached_ != nullptr && cached_no_ == page_no) return cached_;
    auto it = pages_.find(page_no);
    if (it == pages_.end()) return nullptr;
    cached_no_ = page_no;
    cached_ = &it->second;
    return cached_;
  }

  // Extends the direct index over the pages from 0 as far as they stay dense enough that the
  // index costs no more than the pages themselves; pages beyond it are found by hashing.
  void ExtendDirect(uint32_t page_no) {
    const size_t wanted = size_t{page_no} + 1;
    if (wanted <= direct_.size() || wanted > 4 * pages_.size() + 64) return;
    size_t grown = std::max(wanted, direct_.size() * 2);
    grown = std::min<size_t>(grown, 4 * pages_.size() + 64);
    const size_t old = direct_.size();
    direct_.resize(grown, nullptr);
    for (size_t p = old; p < grown; ++p) {
      auto it = pages_.find(static_cast<uint32_t>(p));
      if (it != pages_.end()) direct_[p] = &it->second;
    }
  }

  Page* AddPage(uint32_t page_no) {
    // Room first, so that a failed allocation leaves no page without its place in the order.
    if (order_.size() == order_.capacity()) order_.reserve(order_.size() * 2 + 16);
    Page& page = pages_[page_no];
    // A full page just below means the IDs come densely: give the new page room for all its
    // slots at once, so that its records are never moved again.
    if (page_no > 0) {
      auto below = pages_.find(page_no - 1);
      if (below != pages_.end() && below->second.mask == ~uint64_t{0}) page.records.reserve(kPageSlots);
    }
    if (!order_.empty() && page_no < order_.back()) order_dirty_ = true;
    order_.push_back(page_no);
    if (page_no < direct_.size()) {
      direct_[page_no] = &page;
    } else {
      ExtendDirect(page_no);
    }
    cached_no_ = page_no;
    cached_ = &page;
    return &page;
  }

  void SortPages() {
    if (order_dirty_) std::sort(order_.begin(), order_.end());
    order_dirty_ = false;
  }

  SizeRule rule_;
  std::unordered_map<uint32_t, Page> pages_;
  std::vector<uint32_t> order_;  // page numbers; ascending unless order_dirty_
  bool order_dirty_ = false;
  std::vector<Page*> direct_;  // page_no -> page for the dense pages from 0, null where none
  uint32_t cached_no_ = 0;
  Page* cached_ = nullptr;
  size_t count_ = 0;
  bool any_ = false;
  uint32_t largest_id_ = 0;
};

}  // namespace zs
