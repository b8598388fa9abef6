#include "core/base/message_buffer.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace zs {

MessageBuffer& MessageBuffer::operator<<(std::string_view text) {
  const size_t room = kCapacity - size_;
  const size_t n = text.size() < room ? text.size() : room;
  std::memcpy(text_ + size_, text.data(), n);
  size_ += n;
  if (n < text.size()) truncated_ = true;
  return *this;
}

MessageBuffer& MessageBuffer::operator<<(double value) {
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.*f", digits_, value);
  return *this << std::string_view(digits);
}

MessageBuffer& MessageBuffer::AppendUnsigned(uint64_t value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%" PRIu64, value);
  return *this << std::string_view(digits);
}

MessageBuffer& MessageBuffer::AppendSigned(int64_t value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%" PRId64, value);
  return *this << std::string_view(digits);
}

void MessageBuffer::Clear() {
  std::memset(text_, 0, sizeof text_);
  size_ = 0;
  digits_ = 0;
  truncated_ = false;
}

}  // namespace zs
