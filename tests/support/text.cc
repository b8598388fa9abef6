/*
 * Rewrites strings so that expected and actual text can be compared. Each function is a single
 * pass that builds a new string and leaves its argument alone.
 */
#include "tests/support/text.h"

#include <string_view>

namespace zs::testing {

// A "\n" that already follows "\r" gets another one, so the input must have bare line ends.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The build date changes with every build; its form does not.
std::string WithoutBuildDate(const std::string& text) {
  // "Tallyhawk v0.2 Build " and then a date as __DATE__ writes it: "Mmm dd yyyy".
  static constexpr std::string_view kPrefix = "Tallyhawk v0.2 Build ";
  auto is_date = [](std::string_view d) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The length test comes first because a banner near the end of the text gives a shorter view.
    // A one-digit day is padded with a space, as in "Mar  1 2026".
    return d.size() == 11 && d[0] >= 'A' && d[0] <= 'Z' && d[1] >= 'a' && d[1] <= 'z' &&
           d[2] >= 'a' && d[2] <= 'z' && d[3] == ' ' && (d[4] == ' ' || (d[4] >= '1' && d[4] <= '3')) &&
           digit(d[5]) && d[6] == ' ' && digit(d[7]) && digit(d[8]) && digit(d[9]) && digit(d[10]);
  };
  std::string out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(kPrefix, from);
    if (at == std::string::npos) break;
    const size_t date = at + kPrefix.size();
    // Without a date the prefix is copied unchanged and the search goes on right behind it.
    if (!is_date(std::string_view(text).substr(date, 11))) {
      out.append(text, from, date - from);
      from = date;
      continue;
    }
    out.append(text, from, date - from);
    out += "<date>";
    from = date + 11;
  }
  out.append(text, from, std::string::npos);
  return out;
}

std::string PercentDecoded(const std::string& href) {
  std::string out;
  for (size_t i = 0; i < href.size(); ++i) {
    // A "%" with fewer than two characters after it is copied as it stands.
    if (href[i] == '%' && i + 2 < href.size()) {
      out += static_cast<char>(std::stoi(href.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += href[i];
    }
  }
  return out;
}

}  // namespace zs::testing
