#include "core/reports/html_escape.h"

#include <array>
#include <cstdint>
#include <cstring>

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

// Whether one of the eight bytes of `word` needs an entity. A byte equal to c becomes 0 in
// word ^ (c in every byte), and (x - 0x01..01) & ~x & 0x80..80 is not 0 exactly when some byte of
// x is 0.
bool AnyNeedsEntity(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  const auto has = [word](unsigned char c) {
    const uint64_t x = word ^ (kOnes * c);
    return (x - kOnes) & ~x & kHighs;
  };
  return (has('&') | has('<') | has('>') | has('"')) != 0;
}

}  // namespace

void AppendEscapedHtml(std::string_view text, std::string& out) {
  // Most names hold no byte to escape: they are looked at eight bytes at a time and copied in
  // runs.
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      if (!AnyNeedsEntity(word)) {
        i += 8;
        continue;
      }
    }
    if (const char* entity = kEntities[static_cast<unsigned char>(text[i])]) {
      out.append(text.substr(start, i - start));
      out.append(entity);
      start = i + 1;
    }
    ++i;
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
