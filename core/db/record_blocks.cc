#include "core/db/record_blocks.h"

#include <cstring>

namespace zs {

bool RecordBlocks::Refill(size_t size) {
  // The tail is shorter than the record asked for; it becomes that record's first bytes.
  const size_t left = end_ - begin_;
  std::memmove(block_.get(), block_.get() + begin_, left);
  begin_ = 0;
  end_ = left;
  // A read may deliver less than asked without the source having ended.
  while (end_ < capacity_) {
    const size_t got = read_(block_.get() + end_, capacity_ - end_);
    if (got == 0) break;
    end_ += got;
  }
  return end_ >= size;
}

}  // namespace zs
