#include "core/base/message_buffer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zs {

MessageBuffer& MessageBuffer::operator<<(std::string_view text) {
  const size_t room = kCapacity - size_;
  const size_t n = text.size() < room ? text.size() : room;
  std::memcpy(text_ + size_, text.data(), n);
  size_ += n;
  if (n < text.size()) truncated_ = true;
  return *this;
}

namespace {

constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000};

// The fixed-point text of a value below 2^52 with at most four digits after the point, in
// `out`; its length, or 0 when the value or the digits are out of that range. The fraction has
// at most 53 significant bits, so times 10^4 = 2^4 × 625 it needs at most 63 and is exact in an
// extended double; rounding that to a whole number then rounds exactly, ties to even, as
// "%.*f" does in the default rounding mode.
size_t FormatSmallFixed(double value, int digits, char* out) {
  if constexpr (std::numeric_limits<long double>::digits < 64) return 0;
  const double magnitude = std::fabs(value);
  if (!(magnitude < 4503599627370496.0) || digits < 0 || digits > 4) return 0;
  // With no digits after the point a tie goes to the even whole number.
  const double whole = digits == 0 ? std::nearbyint(magnitude) : std::trunc(magnitude);
  uint64_t integral = static_cast<uint64_t>(whole);
  const uint64_t scale = kPowersOfTen[digits];
  uint64_t fraction = digits == 0 ? 0 : static_cast<uint64_t>(std::llrint(
      static_cast<long double>(magnitude - whole) * static_cast<long double>(scale)));
  if (digits > 0 && fraction == scale) {
    ++integral;
    fraction = 0;
  }
  char* p = out;
  if (std::signbit(value)) *p++ = '-';
  p = std::to_chars(p, p + 24, integral).ptr;
  if (digits > 0) {
    *p++ = '.';
    for (int i = digits - 1; i >= 0; --i) {
      p[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    p += digits;
  }
  return static_cast<size_t>(p - out);
}

}  // namespace

// Reports format millions of values: most are small with few digits, which an exact integer
// path formats; std::to_chars rounds every other one exactly as the C library's "%.*f" does,
// several times faster than it.
MessageBuffer& MessageBuffer::operator<<(double value) {
  char digits[400];
  if (const size_t size = FormatSmallFixed(value, digits_, digits); size != 0)
    return *this << std::string_view(digits, size);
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
