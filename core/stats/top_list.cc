/*
 * Keeps the best rows of one list, filled in one of three ways: entry by entry through a heap,
 * from candidates whose rows are made later, or from rows already ranked. In each case readers go
 * through Ranked(), which gives row indexes best first and does the postponed work on the first
 * look.
 */
#include "core/stats/top_list.h"

#include <algorithm>
#include <cstring>

namespace zs {

ShortText::ShortText(std::string_view text) {
  size_ = static_cast<uint8_t>(std::min<size_t>(text.size(), sizeof bytes_));
  std::memcpy(bytes_, text.data(), size_);
}

ShortText::ShortText(const MessageBuffer& message) {
  static_assert(MessageBuffer::kStorage >= sizeof bytes_);
  const std::string_view text = message.Text();
  size_ = static_cast<uint8_t>(std::min<size_t>(text.size(), sizeof bytes_));
  // Copies a fixed 32 bytes whatever the length; view() stops at size_, so the bytes behind the
  // text do not show.
  std::memcpy(bytes_, text.data(), sizeof bytes_);
}

void TopList::InsertRanked(const RankedEntry& entry, uint32_t top_x) {
  if (!WouldEnter(entry.Value, top_x)) return;
  if (heap_.size() < top_x) {
    // The index comes from rows_, not heap_: cutting the list down drops places but leaves their
    // rows stored, so rows_ can be the longer one.
    const uint32_t row = static_cast<uint32_t>(rows_.size());
    rows_.push_back(entry);
    heap_.push_back(Place{entry.Value, next_arrival_++, row});
    std::push_heap(heap_.begin(), heap_.end(), Above);
  } else {
    // Full: the last row leaves and the newcomer takes its place in storage and in the heap.
    const uint32_t row = heap_.front().row;
    rows_[row] = entry;
    heap_.front() = Place{entry.Value, next_arrival_++, row};
    SiftDown(0);
  }
  // A TopX smaller than before cuts the list down to it.
  while (heap_.size() > top_x) {
    std::pop_heap(heap_.begin(), heap_.end(), Above);
    heap_.pop_back();
  }
  ranked_stale_ = true;
}

void TopList::SiftDown(size_t index) {
  const size_t n = heap_.size();
  const Place moving = heap_[index];
  for (;;) {
    size_t child = 2 * index + 1;
    if (child >= n) break;
    // The lower-ranked child belongs above the other.
    if (child + 1 < n && Above(heap_[child], heap_[child + 1])) ++child;
    if (!Above(moving, heap_[child])) break;
    heap_[index] = heap_[child];
    index = child;
  }
  heap_[index] = moving;
}

void TopList::TakeCandidates(Candidates candidates, RowMaker make_row) {
  ClearTopList();
  // Read before the move below, so that Count() can answer without making rows.
  taken_count_ = candidates.Kept();
  taken_.emplace(std::move(candidates));
  make_row_ = std::move(make_row);
  holds_taken_ = true;
  ranked_stale_ = true;
}

std::vector<RankedEntry> TopList::TakeRows(std::vector<RankedEntry> rows) {
  ClearTopList();
  // ClearTopList has emptied rows_, so the swap hands back only its capacity.
  rows_.swap(rows);
  ranked_.resize(rows_.size());
  for (size_t i = 0; i < ranked_.size(); ++i) ranked_[i] = static_cast<uint32_t>(i);
  taken_count_ = rows_.size();
  holds_taken_ = true;
  return rows;
}

const std::vector<uint32_t>& TopList::Ranked() const {
  if (ranked_stale_ && taken_) {
    rows_.reserve(taken_count_);
    ranked_.reserve(taken_count_);
    const std::span<const Candidates::Offer> kept(taken_->Best());
    for (size_t i = 0; i < kept.size(); ++i) {
      ranked_.push_back(static_cast<uint32_t>(rows_.size()));
      rows_.push_back(make_row_(kept, i));
    }
    // Released only after the loop, as each make_row_ call is given all the kept offers.
    taken_.reset();
    make_row_ = nullptr;
    ranked_stale_ = false;
  }
  if (ranked_stale_) {
    std::vector<Place> places = heap_;
    std::sort(places.begin(), places.end(), Above);
    ranked_.clear();
    for (const Place& place : places) ranked_.push_back(place.row);
    ranked_stale_ = false;
  }
  return ranked_;
}

}  // namespace zs
