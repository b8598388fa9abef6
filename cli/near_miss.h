// Which known name an operator probably meant by one that is not known: the "did you mean" of
// the notes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zs {

// The text without blanks, in lower case: what a near miss of a name has in common with it.
std::string Folded(std::string_view text);

// The edits (a character put in, taken out, changed, or two neighbours swapped) that turn one
// text into the other.
size_t EditDistance(std::string_view one, std::string_view other);

// The index in `names` of the name `word` most likely stands for: one that differs from it in
// case and blanks only, or else the nearest within two edits of it, case and blanks aside; the
// earlier of two as near. Nothing when no name is that near.
std::optional<size_t> NearestName(std::string_view word, const std::vector<std::string_view>& names);

}  // namespace zs
