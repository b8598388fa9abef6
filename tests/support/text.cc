#include "tests/support/text.h"

#include <regex>

namespace zs::testing {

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
  static const std::regex banner("Tallyhawk v0\\.2 Build [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}");
  return std::regex_replace(text, banner, "Tallyhawk v0.2 Build <date>");
}

}  // namespace zs::testing
