// Reads the settings file and the zone directory map: white space (line breaks included) before
// a line is skipped, a line ends at LF or CR LF, and a line longer than 127 characters comes in
// pieces of 127 characters, each read as a line of its own.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace zs {

inline constexpr size_t kMaxLineLength = 127;

class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in) {}
  // The next line or piece; false at the end of the file.
  bool Next(std::string& line);
  // The number, from 1, of the line of the file where the last line or piece began.
  size_t LineNumber() const { return line_number_; }
  // Whether the last piece is only the start of its line: the line goes on past 127 characters.
  bool Cut() const { return cut_; }

 private:
  // After a full piece: whether a character of the same line follows.
  bool LineGoesOn();

  std::istream& in_;
  size_t line_number_ = 0;
  size_t line_ends_ = 0;  // line ends read so far
  bool cut_ = false;
};

// What a CR that ends no line does to `line`, for a note naming it; empty when it holds none.
// A file whose lines end in CR alone is read as one line; one whose lines end in CR CR LF has
// the first CR of each line end read as part of the line.
std::string StrayCrNote(std::string_view line);

// A decimal number as the settings and the map write it: leading white space, an optional sign,
// then digits up to the first other character; no digits give 0. The result is kept in 32 bits,
// so -1 is 4294967295. A number beyond 32 bits is held at the nearest end of the range.
uint32_t ParseCount(std::string_view text);
int32_t ParseSignedNumber(std::string_view text);

}  // namespace zs
