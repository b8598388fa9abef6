#include "core/reports/html_escape.h"

#include <array>

namespace zs {
namespace {

// The entity of each byte that needs one, else nullptr.
constexpr std::array<const char*, 256> MakeEntities() {
  std::array<const char*, 256> entities{};
  entities[static_cast<unsigned char>('&')] = "&amp;";
  entities[static_cast<unsigned char>('<')] = "&lt;";
  entities[static_cast<unsigned char>('>')] = "&gt;";
  entities[static_cast<unsigned char>('"')] = "&quot;";
  return entities;
}
constexpr std::array<const char*, 256> kEntities = MakeEntities();

}  // namespace

void AppendEscapedHtml(std::string_view text, std::string& out) {
  // Most names hold no byte to escape: they are copied in runs.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity = kEntities[static_cast<unsigned char>(text[i])];
    if (entity == nullptr) continue;
    out.append(text.substr(start, i - start));
    out.append(entity);
    start = i + 1;
  }
  out.append(text.substr(start));
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedHtml(text, out);
  return out;
}

}  // namespace zs
