/*
 * Turns each ";;"-separated entry into a name and its patterns: "Data (*.a *.b)" becomes that
 * whole text, NUL, "*.a;*.b", NUL, and a last NUL closes the list.
 */
#include "dialog/win32/picker_filter.h"

namespace zs::dialog {
namespace {

// The patterns of one entry, separated by ';' as Win32 separates them.
std::string Patterns(std::string_view entry) {
  // The last pair of parentheses counts, so "Data (old) (*.dat)" yields "*.dat".
  const size_t open = entry.rfind('(');
  const size_t close = entry.rfind(')');
  if (open != std::string_view::npos && close != std::string_view::npos && open < close)
    entry = entry.substr(open + 1, close - open - 1);
  std::string patterns;
  size_t begin = 0;
  while (begin < entry.size()) {
    size_t end = entry.find(' ', begin);
    if (end == std::string_view::npos) end = entry.size();
    // Repeated, leading or trailing spaces give empty pieces, which are skipped so that no stray
    // ';' appears.
    if (end > begin) {
      if (!patterns.empty()) patterns += ';';
      patterns.append(entry.substr(begin, end - begin));
    }
    begin = end + 1;
  }
  return patterns;
}

}  // namespace

std::string Win32PickerFilter(std::string_view qt_filter) {
  std::string filter;
  size_t begin = 0;
  while (begin < qt_filter.size()) {
    size_t end = qt_filter.find(";;", begin);
    if (end == std::string_view::npos) end = qt_filter.size();
    const std::string_view entry = qt_filter.substr(begin, end - begin);
    if (!entry.empty()) {
      filter.append(entry).push_back('\0');
      filter.append(Patterns(entry)).push_back('\0');
    }
    // Steps over the separator; after the last entry this passes the end and stops the loop.
    begin = end + 2;
  }
  if (!filter.empty()) filter.push_back('\0');
  return filter;
}

}  // namespace zs::dialog
