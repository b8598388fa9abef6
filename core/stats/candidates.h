// Gathering the entries of a ranked list before any of their texts is made.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/base/large_array.h"

namespace zs {

// The best `top_x` of many values offered in any order, kept cheaply: offers are appended, and
// whenever twice as many as needed have gathered the best are picked and the rest dropped. The
// bar an offer must pass is the worst kept value at that moment, so it may let in an offer that
// a full list would refuse (never the other way round); the final pick drops it again. Ties
// rank by slot, as they would in a TopList fed by a scan of the slots.
class Candidates {
 public:
  struct Offer {
    double value;
    uint32_t slot;    // ranks ties
    uint32_t source;  // what the row is made from: a pilot's or a squad's place in its table
    // A pilot list's row is made from the value and, for a ratio, the kills and deaths of the
    // score record offered, kept here so that no record has to stay in memory for it.
    uint16_t kills = 0;
    uint16_t deaths = 0;
  };
  // Picking the best moves offers around: kept small, a list that admits most of what it is
  // offered (values that rise as they come) moves less.
  static_assert(sizeof(Offer) == 24);

  explicit Candidates(uint32_t top_x) : top_x_(top_x) {}

  // Makes room for the offers of a walk over `walk_size` entries.
  void Reserve(size_t walk_size) {
    offers_.reserve(std::min<uint64_t>(walk_size, std::min<uint64_t>(Capacity(),
                                                                      kMostReserved)));
  }

  // No offer of a lower value may enter; one of this value may. Only rises as offers come.
  double Bar() const {
    if (top_x_ == 0) return std::numeric_limits<double>::infinity();
    return full_ ? bar_.value : -std::numeric_limits<double>::infinity();
  }
  bool MayEnter(double value, uint32_t slot) const {
    return top_x_ != 0 &&
           (!full_ || value > bar_.value || (value == bar_.value && slot < bar_.slot));
  }
  void Add(double value, uint32_t slot, uint32_t source) { Add(Offer{value, slot, source}); }
  void Add(const Offer& offer) {
    ranked_ = false;
    // Long lists grow fourfold: each step copies every offer, and fresh pages cost their
    // faults only as they fill.
    if (offers_.size() == offers_.capacity() && offers_.size() >= kQuickGrowth)
      offers_.reserve(std::min<uint64_t>(4 * uint64_t{offers_.size()}, Capacity()));
    offers_.push_back(offer);
    if (offers_.size() >= Capacity()) Pick();
  }
  // Adds the offers of `other`, gathered from other entries with the same top_x: the best of
  // both are then kept, as if every entry had been offered here. `other` is left empty.
  void Merge(Candidates&& other) {
    if (!full_ && top_x_ != 0 && offers_.size() + other.offers_.size() < Capacity()) {
      // Every one may enter, and none makes a pick due.
      ranked_ = false;
      offers_.Append(std::move(other.offers_));
    } else {
      if (!full_)
        offers_.reserve(std::min<uint64_t>(offers_.size() + other.offers_.size(), Capacity()));
      for (const Offer& offer : other.offers_)
        if (MayEnter(offer.value, offer.slot)) Add(offer);
    }
    other = Candidates(other.top_x_);
  }
  // How many offers are kept.
  size_t Kept() {
    Pick();
    return offers_.size();
  }
  // Keeps the best offers only, best first.
  void Rank() {
    if (ranked_) return;
    Pick();
    std::sort(offers_.begin(), offers_.end(), AboveOrder());
    ranked_ = true;
  }
  // The kept offers, best first.
  const LargeArray<Offer>& Best() {
    Rank();
    return offers_;
  }

 private:
  static bool Above(const Offer& a, const Offer& b) {
    return a.value > b.value || (a.value == b.value && a.slot < b.slot);
  }
  // As a type, so that the sorts compile the comparison in instead of calling it.
  struct AboveOrder {
    bool operator()(const Offer& a, const Offer& b) const { return Above(a, b); }
  };
  void Pick() {
    if (ranked_) return;
    if (top_x_ == 0) offers_.clear();
    if (offers_.size() < top_x_ || offers_.empty()) return;
    std::nth_element(offers_.begin(), offers_.begin() + (top_x_ - 1), offers_.end(),
                     AboveOrder());
    offers_.Truncate(top_x_);
    bar_ = offers_.back();
    full_ = true;
  }

  // How many offers gather before the best are picked.
  uint64_t Capacity() const { return 2 * uint64_t{top_x_} + 64; }
  // From this many offers on, a list grows fourfold instead of twofold.
  static constexpr size_t kQuickGrowth = size_t{1} << 14;
  // A walk of unknown length reserves no more than this; longer lists grow as they fill.
  static constexpr uint64_t kMostReserved = uint64_t{1} << 16;

  uint32_t top_x_;
  LargeArray<Offer> offers_;
  bool full_ = false;
  bool ranked_ = false;  // offers_ holds the best, in order
  Offer bar_{};
};

}  // namespace zs
