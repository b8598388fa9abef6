// Text from a file or the command line as an operator's note quotes it.
#pragma once

#include <string>
#include <string_view>

namespace zs {

// `text` with its control bytes escaped (\r, \n, \t, others \xHH): written raw, a CR would send
// the terminal's cursor back over the note, and an escape sequence would act on the terminal.
// Other bytes, backslashes included, stay as they are, so that a Windows path reads as written.
std::string Shown(std::string_view text);

}  // namespace zs
