#include "core/db/record_blocks.h"

#include <cstring>

namespace zs {

bool RecordBlocks::Refill(size_t size) {
  // The tail is shorter than the record asked for; it becomes that record's first bytes.
  const size_t left = end_ - begin_;
  std::memmove(block_.data(), block_.data() + begin_, left);
  begin_ = 0;
  end_ = left;
  // A read may deliver less than asked without the source having ended.
  while (end_ < block_.size()) {
    const size_t got = read_(block_.data() + end_, block_.size() - end_);
    if (got == 0) break;
    end_ += got;
  }
  return end_ >= size;
}

}  // namespace zs
