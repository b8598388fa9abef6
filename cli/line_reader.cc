/*
 * Cuts a stream into lines or pieces of at most 127 characters while counting line ends, and turns
 * text into 32-bit numbers that are clamped, not wrapped, when too large.
 */
#include "cli/line_reader.h"

#include <cctype>
#include <limits>

namespace zs {

bool LineReader::LineGoesOn() {
  const std::istream::int_type c = in_.peek();
  if (c == std::istream::traits_type::eof() || c == '\n') return false;
  if (c != '\r') return true;
  // Taking the CR changes nothing: a piece that goes on starts after white space anyway.
  in_.get();
  // The LF of a CR LF is only looked at; the following Next skips it as white space and counts it
  // there.
  return in_.peek() != '\n';
}

bool LineReader::Next(std::string& line) {
  line.clear();
  cut_ = false;
  std::istream::int_type c;
  while ((c = in_.get()) != std::istream::traits_type::eof() && std::isspace(c)) {
    if (c == '\n') ++line_ends_;
  }
  if (c == std::istream::traits_type::eof()) return false;
  // Set before this line's own end is counted; later pieces of a cut line therefore get the same
  // number.
  line_number_ = line_ends_ + 1;
  for (;;) {
    if (c == '\n') {
      ++line_ends_;
      break;
    }
    if (c == '\r' && in_.peek() == '\n') {
      in_.get();
      ++line_ends_;
      break;
    }
    line.push_back(static_cast<char>(c));
    if (line.size() == kMaxLineLength) {
      cut_ = LineGoesOn();
      break;
    }
    c = in_.get();
    if (c == std::istream::traits_type::eof()) break;
  }
  return true;
}

std::string StrayCrNote(std::string_view line) {
  const size_t cr = line.find('\r');
  if (cr == std::string_view::npos) return "";
  if (cr + 1 < line.size()) {
    return "a CR without LF inside the line: the file's lines end in CR alone and are read as "
           "one; save the file with LF or CR LF line ends";
  }
  return "the line ends in a CR that is read as part of it (a CR CR LF line end); save the file "
         "with LF or CR LF line ends";
}

namespace {

// The value with its sign, held within [-2^32, 2^32] so that nothing overflows.
int64_t ParseDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr int64_t kLimit = int64_t{1} << 32;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping after each digit keeps the product near 10 * 2^32 at most, however many digits
    // follow.
    if (value > kLimit) value = kLimit;
  }
  return negative ? -value : value;
}

}  // namespace

uint32_t ParseCount(std::string_view text) {
  const int64_t value = ParseDecimal(text);
  if (value > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
  // "-3000000000" is held at -2^31, whose 32 bits read as 2147483648.
  if (value < std::numeric_limits<int32_t>::min()) return uint32_t{1} << 31;
  return static_cast<uint32_t>(value);
}

int32_t ParseSignedNumber(std::string_view text) {
  const int64_t value = ParseDecimal(text);
  // "3000000000" becomes 2147483647 here, while ParseCount keeps it as it is.
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace zs
