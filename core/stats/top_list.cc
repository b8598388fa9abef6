#include "core/stats/top_list.h"

#include <algorithm>
#include <cstring>

namespace zs {

ShortText::ShortText(std::string_view text) {
  size_ = static_cast<uint8_t>(std::min<size_t>(text.size(), sizeof bytes_));
  std::memcpy(bytes_, text.data(), size_);
}

void TopList::InsertRanked(const RankedEntry& entry, uint32_t top_x) {
  const uint64_t order = offered_++;
  if (!WouldEnter(entry.Value, top_x)) return;
  rows_.insert(Row{entry, order});
  while (rows_.size() > top_x) rows_.erase(std::prev(rows_.end()));
}

}  // namespace zs
