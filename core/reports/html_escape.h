// The one escaping of texts that come from the databases onto HTML pages.
#pragma once

#include <string>
#include <string_view>

namespace zs {

// "&", "<", ">" and the double quote as entities; every other byte unchanged.
std::string EscapeHtml(std::string_view text);
// The same, appended to `out`.
void AppendEscapedHtml(std::string_view text, std::string& out);

}  // namespace zs
