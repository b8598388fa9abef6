#include "core/stats/top_list.h"

#include <algorithm>
#include <cstring>

namespace zs {

ShortText::ShortText(std::string_view text) {
  size_ = static_cast<uint8_t>(std::min<size_t>(text.size(), sizeof bytes_));
  std::memcpy(bytes_, text.data(), size_);
}

void TopList::InsertRanked(const RankedEntry& entry, uint32_t top_x) {
  if (!WouldEnter(entry.Value, top_x)) return;
  const auto above = [this](uint32_t a, uint32_t b) { return Above(a, b); };
  if (heap_.size() < top_x) {
    const uint32_t slot = static_cast<uint32_t>(rows_.size());
    rows_.push_back(entry);
    arrival_.push_back(next_arrival_++);
    heap_.push_back(slot);
    std::push_heap(heap_.begin(), heap_.end(), above);
  } else {
    // Full: the last row leaves and the newcomer takes its place in storage.
    std::pop_heap(heap_.begin(), heap_.end(), above);
    const uint32_t slot = heap_.back();
    rows_[slot] = entry;
    arrival_[slot] = next_arrival_++;
    std::push_heap(heap_.begin(), heap_.end(), above);
  }
  // A TopX smaller than before cuts the list down to it.
  while (heap_.size() > top_x) {
    std::pop_heap(heap_.begin(), heap_.end(), above);
    heap_.pop_back();
  }
  ranked_stale_ = true;
}

const std::vector<uint32_t>& TopList::Ranked() const {
  if (ranked_stale_) {
    ranked_ = heap_;
    std::sort(ranked_.begin(), ranked_.end(), [this](uint32_t a, uint32_t b) { return Above(a, b); });
    ranked_stale_ = false;
  }
  return ranked_;
}

}  // namespace zs
