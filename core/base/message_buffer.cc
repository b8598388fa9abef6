#include "core/base/message_buffer.h"

#include <charconv>
#include <cmath>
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

namespace {

constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000};

// The fixed-point text of a value below 2^52 with at most four digits after the point, in
// `out`; its length, or 0 when the value or the digits are out of that range. It rounds
// exactly, ties to even, as "%.*f" does in the default rounding mode, in integers alone: a
// value of at least 2^-12 has no bit below 2^-64, so its fraction f is F / 2^64 exactly, and
// f × 10^digits is F × 10^digits / 2^64, a 128-bit product.
size_t FormatSmallFixed(double value, int digits, char* out) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < 4503599627370496.0) || digits < 0 || digits > 4) return 0;
  if (magnitude != 0 && magnitude < 1.0 / 4096) return 0;
  uint64_t integral = static_cast<uint64_t>(magnitude);
  const uint64_t fraction_bits =
      static_cast<uint64_t>((magnitude - static_cast<double>(integral)) * 18446744073709551616.0);
  const unsigned __int128 scaled =
      static_cast<unsigned __int128>(fraction_bits) * kPowersOfTen[digits];
  uint64_t fraction = static_cast<uint64_t>(scaled >> 64);
  const uint64_t rest = static_cast<uint64_t>(scaled);
  constexpr uint64_t kHalf = uint64_t{1} << 63;
  // The last digit kept is the fraction's, or with no digits the whole number's.
  const uint64_t last = digits == 0 ? integral : fraction;
  if (rest > kHalf || (rest == kHalf && (last & 1) != 0)) {
    if (digits == 0) {
      ++integral;
    } else if (++fraction == kPowersOfTen[digits]) {
      ++integral;
      fraction = 0;
    }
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
  // Composed in place when there is room for the longest small value.
  if (kCapacity - size_ >= kShortText) {
    if (const size_t size = FormatSmallFixed(value, digits_, text_ + size_); size != 0) {
      size_ += size;
      return *this;
    }
  }
  char digits[400];
  const std::to_chars_result fixed =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, digits_);
  if (fixed.ec == std::errc()) return *this << std::string_view(digits, fixed.ptr - digits);
  std::snprintf(digits, sizeof digits, "%.*f", digits_, value);
  return *this << std::string_view(digits);
}

// Numbers are appended millions of times: where there is room they are composed in place.
template <typename Integer>
MessageBuffer& MessageBuffer::AppendInteger(Integer value) {
  if (kCapacity - size_ >= kShortText) {
    size_ = static_cast<size_t>(std::to_chars(text_ + size_, text_ + kCapacity, value).ptr - text_);
    return *this;
  }
  char digits[kShortText];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return *this << std::string_view(digits, static_cast<size_t>(end - digits));
}

MessageBuffer& MessageBuffer::AppendUnsigned(uint64_t value) { return AppendInteger(value); }

MessageBuffer& MessageBuffer::AppendSigned(int64_t value) { return AppendInteger(value); }

void MessageBuffer::Clear() {
  size_ = 0;
  digits_ = 0;
  truncated_ = false;
}

}  // namespace zs
