// The character sets of the databases' names: which labels a page may declare, and how names
// in an 8-bit set read as UTF-8 for the outputs that must be UTF-8 (the index page, JSON).
#pragma once

#include <string>
#include <string_view>

namespace zs {

// Whether browsers know `label` as a character encoding (ASCII case and surrounding blanks
// aside, as browsers read it).
bool IsKnownCharsetLabel(std::string_view label);
// The labels IsKnownCharsetLabel knows, for a note: "utf-8, windows-1252, ...".
std::string KnownCharsetLabels();

// An 8-bit character set whose names can be converted, or none for a label it does not know.
class NameCharset {
 public:
  // The set named `label` ("utf-8", "windows-1252", "iso-8859-1" and so on); the label is read
  // as browsers read it, so "iso-8859-1" is windows-1252. Unknown: ok() is false.
  explicit NameCharset(std::string_view label);
  bool ok() const { return table_ != nullptr || utf8_; }
  bool utf8() const { return utf8_; }
  // The labels a NameCharset knows, for a note.
  static std::string KnownLabels();

  // `bytes` as UTF-8. In UTF-8 itself, each byte of a malformed sequence becomes U+FFFD; in an
  // 8-bit set, a byte the set leaves undefined stands for the control code of its number, as
  // browsers show it.
  std::string ToUtf8(std::string_view bytes) const;

 private:
  const char16_t* table_ = nullptr;  // bytes 0x80 .. 0xFF
  bool utf8_ = false;
};

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace zs
