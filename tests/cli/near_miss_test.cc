#include "cli/near_miss.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zs {
namespace {

TEST(EditDistanceTest, CountsInsertionsDeletionsChangesAndSwaps) {
  const struct {
    std::string_view one;
    std::string_view other;
    size_t distance;
  } cases[] = {
      {"", "", 0},         {"", "abc", 3},       {"abc", "", 3},
      {"same", "same", 0}, {"directroy", "directory", 1},  // a swap is one edit
      {"ab", "ba", 1},     {"abcd", "badc", 2},  {"topx", "top", 1},
      {"footer", "footerr", 1}, {"kitten", "sitting", 3}, {"ca", "abc", 3},  // a swapped pair is not edited again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.one) + " / " + std::string(c.other));
    EXPECT_EQ(EditDistance(c.one, c.other), c.distance);
    EXPECT_EQ(EditDistance(c.other, c.one), c.distance);
  }
}

TEST(NearestNameTest, TakesCaseAndBlanksOrUpToTwoEdits) {
  const std::vector<std::string_view> names = {"DoWins", "DoLosses", "Directory", "TopX", "Top"};
  const struct {
    std::string_view word;
    std::optional<size_t> nearest;
  } cases[] = {
      {"dowins", 0},         {" Do Wins ", 0}, {"DoWin", 0},    {"DoLoses", 1},
      {"Directroy", 2},      {"DIRECTROY", 2}, {"Dircetroy", 2},  // two swaps
      {"Dirctry", 2},        {"Drctry", std::nullopt},  // three letters missing
      {"TopY", 3},  // one edit from TopX and from Top: the earlier wins
      {"Tp", 4},    // nearer to Top than to TopX
      {"Colours", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word));
    EXPECT_EQ(NearestName(c.word, names), c.nearest);
  }
}

}  // namespace
}  // namespace zs
