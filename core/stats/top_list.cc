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
  // The place of the newcomer: before the first row of a strictly smaller value.
  const auto below = [&](uint32_t row) { return rows_[row].Value < entry.Value; };
  size_t place = ranked_.size();
  if (!ranked_.empty() && below(ranked_.front())) {
    place = 0;
  } else if (!ranked_.empty() && below(ranked_.back())) {
    place = static_cast<size_t>(
        std::partition_point(ranked_.begin(), ranked_.end(),
                             [&](uint32_t row) { return !below(row); }) -
        ranked_.begin());
  }
  uint32_t slot;
  if (ranked_.size() < top_x) {
    slot = static_cast<uint32_t>(rows_.size());
    rows_.push_back(entry);
  } else {
    // Full: the last row leaves and the newcomer takes its place in storage.
    slot = ranked_.back();
    ranked_.pop_back();
    place = std::min(place, ranked_.size());
    rows_[slot] = entry;
  }
  ranked_.insert(ranked_.begin() + static_cast<ptrdiff_t>(place), slot);
  // A TopX smaller than before cuts the list down to it.
  while (ranked_.size() > top_x) ranked_.pop_back();
}

}  // namespace zs
