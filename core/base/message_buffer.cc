#include "core/base/message_buffer.h"

#include <charconv>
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

// std::to_chars rounds exactly as the C library's "%.*f" does, several times faster: the
// reports format millions of values.
MessageBuffer& MessageBuffer::operator<<(double value) {
  char digits[400];
  const std::to_chars_result fixed =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, digits_);
  if (fixed.ec == std::errc()) return *this << std::string_view(digits, fixed.ptr - digits);
  std::snprintf(digits, sizeof digits, "%.*f", digits_, value);
  return *this << std::string_view(digits);
}

MessageBuffer& MessageBuffer::AppendUnsigned(uint64_t value) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return *this << std::string_view(digits, end - digits);
}

MessageBuffer& MessageBuffer::AppendSigned(int64_t value) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return *this << std::string_view(digits, end - digits);
}

void MessageBuffer::Clear() {
  size_ = 0;
  digits_ = 0;
  truncated_ = false;
}

}  // namespace zs
