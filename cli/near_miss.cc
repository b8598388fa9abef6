/*
 * Finds the known name closest to a mistyped one by folding both and counting the edits between
 * them.
 */
#include "cli/near_miss.h"

#include <algorithm>
#include <cctype>

namespace zs {

std::string Folded(std::string_view text) {
  std::string folded;
  for (char c : text) {
    if (c != ' ' && c != '\t')
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

size_t EditDistance(std::string_view one, std::string_view other) {
  // Three rows of the table of distances between the prefixes: a swap looks two rows back.
  std::vector<size_t> before(other.size() + 1);
  std::vector<size_t> last(other.size() + 1);
  std::vector<size_t> row(other.size() + 1);
  for (size_t j = 0; j <= other.size(); ++j) last[j] = j;
  for (size_t i = 1; i <= one.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j <= other.size(); ++j) {
      const size_t change = one[i - 1] == other[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      // A swap of neighbours costs one edit instead of two changes: "uqiet" is at distance 1 from
      // "quiet".
      if (i > 1 && j > 1 && one[i - 1] == other[j - 2] && one[i - 2] == other[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    // The rows rotate: the one just filled becomes `last`, and the oldest is overwritten next. The
    // result is thus in `last`, also when `one` is empty.
    std::swap(before, last);
    std::swap(last, row);
  }
  return last[other.size()];
}

std::optional<size_t> NearestName(std::string_view word,
                                  const std::vector<std::string_view>& names) {
  constexpr size_t kMostEdits = 2;
  const std::string folded = Folded(word);
  std::optional<size_t> nearest;
  // Starting at 3 makes the strict comparison below do two jobs: it refuses distances over 2 and
  // keeps the earlier of two equally near names.
  size_t nearest_distance = kMostEdits + 1;
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t distance = EditDistance(folded, Folded(names[i]));
    if (distance < nearest_distance) {
      nearest = i;
      nearest_distance = distance;
    }
  }
  return nearest;
}

}  // namespace zs
