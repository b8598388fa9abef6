#include "core/db/record_blocks.h"

#include <cstring>

namespace zs {

bool RecordBlocks::Refill(size_t size) {
  // The tail is shorter than the record asked for; it becomes that record's first bytes, placed
  // to end where the read starts, on an aligned offset.
  const size_t left = end_ - begin_;
  const size_t start = (left + kReadAlignment - 1) / kReadAlignment * kReadAlignment;
  std::memmove(block_.get() + start - left, block_.get() + begin_, left);
  begin_ = start - left;
  end_ = start;
  // A read may deliver less than asked without the source having ended.
  while (end_ < room_) {
    const size_t got = read_(block_.get() + end_, room_ - end_);
    if (got == 0) break;
    end_ += got;
  }
  return end_ - begin_ >= size;
}

}  // namespace zs
