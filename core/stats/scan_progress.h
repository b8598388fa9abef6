// Progress of scans over table slots: the console's dots and the dialog's bar, each as a scan
// of every slot would show it, while only the slots that hold records are visited.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/base/dialog_host.h"
#include "core/base/run_reporter.h"

namespace zs {

// p = (scale × slot) / size, rounded down, for slots met in any order: in ascending order it
// is worked out again only where p changes, and then, as for slots in no order, with
// multiplications instead of divisions. A walk over millions of records asks it of each.
class SlotShare {
 public:
  SlotShare(uint64_t size, uint64_t scale)
      : size_(size),
        scale_(scale),
        over_size_(size == 0 ? 0 : 1 / static_cast<double>(size)),
        over_scale_(scale == 0 ? 0 : 1 / static_cast<double>(scale)) {}
  uint64_t At(uint64_t slot) {
    // The slots from the one asked last up to next_-1 have p = share_.
    if (slot < last_ || slot >= next_) {
      share_ = Quotient(scale_ * slot, size_, over_size_);
      next_ = Quotient((share_ + 1) * size_ + scale_ - 1, scale_, over_scale_);
    }
    last_ = slot;
    return share_;
  }

 private:
  // a / b rounded down, from the estimate a × (1 / b): the products here stay below 2^53, so
  // the estimate is off by at most one, and one step each way puts it right.
  static uint64_t Quotient(uint64_t a, uint64_t b, double reciprocal) {
    uint64_t q = static_cast<uint64_t>(static_cast<double>(a) * reciprocal);
    if (q * b > a) --q;
    if ((q + 1) * b <= a) ++q;
    return q;
  }

  uint64_t size_;
  uint64_t scale_;
  double over_size_;   // 1 / size
  double over_scale_;  // 1 / scale
  uint64_t share_ = 0;
  uint64_t last_ = 0;
  uint64_t next_ = 0;
};

// A dot whenever p = (scale × slot) / size, taken after a slot, reaches a new multiple of ten.
class ScanDots {
 public:
  explicit ScanDots(RunReporter& reporter) : reporter_(reporter) {}
  void After(uint64_t slot, uint64_t size, uint64_t scale) { AtPercent(scale * slot / size); }
  // The same with p worked out already: a scan may pass on just the multiples of ten it reaches.
  void AtPercent(uint64_t percent) {
    if (percent != last_ && percent % 10 == 0) {
      reporter_.EchoText(".");
      last_ = percent;
    }
  }
  // The dots of a scan that takes p after every slot 0 .. size-1, empty or not.
  void AfterEverySlot(uint64_t size, uint64_t scale) {
    for (uint64_t target = 10; target < scale; target += 10) {
      const uint64_t first = (target * size + scale - 1) / scale;  // first slot reaching it
      if (first < size) After(first, size, scale);
    }
  }

 private:
  RunReporter& reporter_;
  uint64_t last_ = 0;
};

// The tenths 10, 20, ... 90 that p reaches on some slots, met in any order: a scan that meets
// the same slots in ascending order (where p never falls) echoes one dot for each.
class TenthsReached {
 public:
  void Add(uint64_t percent) {
    if (IsNew(percent)) mask_ |= uint64_t{1} << (percent / 10);
  }
  // Whether Add(percent) would reach a tenth not reached yet.
  bool IsNew(uint64_t percent) const {
    return percent % 10 == 0 && percent != 0 && percent < 640 && !(mask_ >> (percent / 10) & 1);
  }
  // Whether every tenth below `scale` is reached: then no p of a walk with that scale is new,
  // and the walk need not work p out.
  bool Complete(uint64_t scale) const {
    const uint64_t tenths = (scale + 9) / 10;  // 10, 20, ... below scale
    const uint64_t wanted = ((uint64_t{1} << tenths) - 1) & ~uint64_t{1};
    return (mask_ & wanted) == wanted;
  }
  uint64_t Count() const {
    uint64_t count = 0;
    for (uint64_t mask = mask_; mask != 0; mask &= mask - 1) ++count;
    return count;
  }
  // Adds the tenths that another part of the same walk reached.
  void Merge(const TenthsReached& other) { mask_ |= other.mask_; }
  // The tenths that both reached.
  TenthsReached Common(const TenthsReached& other) const {
    TenthsReached common;
    common.mask_ = mask_ & other.mask_;
    return common;
  }
  bool operator==(const TenthsReached&) const = default;
  // The dots of the ascending scan, in `dots`.
  void EchoTo(ScanDots& dots) const {
    for (uint64_t tenth = 1; tenth < 64; ++tenth)
      if (mask_ >> tenth & 1) dots.AtPercent(10 * tenth);
  }

 private:
  uint64_t mask_ = 0;
};

// Sets the bar to (100 × slot) / size after each slot 0 .. size-1 (only when it changes).
class SlotBar {
 public:
  SlotBar(DialogHost& host, uint64_t size) : host_(host), size_(size) {}
  // The bar after every slot up to and including `slot`.
  void Through(uint64_t slot) {
    while (next_ <= slot) {
      const uint64_t percent = 100 * next_ / size_;
      if (percent != shown_) host_.SetBar(static_cast<int>(shown_ = percent));
      // Every slot before the first one of a higher percentage shows the same.
      const uint64_t higher = ((percent + 1) * size_ + 99) / 100;
      next_ = std::max(next_ + 1, std::min(higher, slot + 1));
    }
  }
  void ThroughEnd() {
    if (size_ > 0) Through(size_ - 1);
  }

 private:
  DialogHost& host_;
  uint64_t size_;
  uint64_t next_ = 0;
  uint64_t shown_ = 0;
};

}  // namespace zs
