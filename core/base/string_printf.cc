/*
 * Formats into a stack buffer first and again into the string only when the result has 256
 * characters or more; a formatting error gives an empty string.
 */
#include "core/base/string_printf.h"

#include <cstdarg>
#include <cstdio>

namespace zs {

std::string StringPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char small[256];
  va_list copy;
  // The first pass uses up its va_list, so args stays fresh for a second.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  std::string out;
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
  } else if (n >= 0) {
    // One more for the terminating NUL: n = 300 makes 301, trimmed to 300 afterwards.
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

}  // namespace zs
