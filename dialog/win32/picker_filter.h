// The file picker's type filter in the two forms the front ends take: the logic gives Qt's
// "Name (*.a *.b);;Other (*)", Win32's open-file picker wants each name and its ';'-joined
// patterns NUL-terminated, with one more NUL after the last. Free of Windows headers, so that
// the conversion is tested on every platform.
#pragma once

#include <string>
#include <string_view>

namespace zs::dialog {

// An entry without parentheses is a list of patterns and names itself; an empty filter gives an
// empty string (no filter at all).
std::string Win32PickerFilter(std::string_view qt_filter);

}  // namespace zs::dialog
