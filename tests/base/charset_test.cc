/*
 * Checks the conversion of names from a labelled character set to UTF-8, and the two helpers that
 * judge labels and UTF-8 text. A NameCharset is built from a label, asked whether it is ok, and
 * then converts bytes with ToUtf8. IsValidUtf8 serves as a second check on that output and has a
 * test of its own with hand-written sequences.
 */
#include "core/base/charset.h"

#include <gtest/gtest.h>

#include <string>

namespace zs {
namespace {

TEST(NameCharsetTest, ConvertsEachSetsHighBytes) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string utf8;
  };
  // Expected texts are spelled as bytes: \xF6 in windows-1252 is U+00F6, hence \xC3\xB6. For
  // malformed UTF-8, one \xEF\xBF\xBD is expected per bad byte, so the cut \xE2\x82 gives two.
  const Case cases[] = {
      {"windows-1252", "M\xF6nxt\xF6n \x80\x9F", "M\xC3\xB6nxt\xC3\xB6n \xE2\x82\xAC\xC5\xB8"},
      // Browsers read this label as windows-1252, and so must a converted name.
      {"ISO-8859-1", "\x80", "\xE2\x82\xAC"},
      {" Latin1 ", "\xE9", "\xC3\xA9"},
      {"iso-8859-15", "\xA4", "\xE2\x82\xAC"},
      {"windows-1251", "\xC0\xFF", "\xD0\x90\xD1\x8F"},
      {"koi8-r", "\xC1", "\xD0\xB0"},
      {"windows-1250", "\x8A", "\xC5\xA0"},
      // A byte the set leaves undefined stands for the control code of its number.
      {"windows-1252", "\x81", "\xC2\x81"},
      {"utf-8", "\xC3\xA9", "\xC3\xA9"},
      // Malformed UTF-8: a lone continuation, an overlong form, a surrogate, a cut sequence.
      {"utf-8", "a\x80" "b", "a\xEF\xBF\xBD" "b"},
      {"utf-8", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"utf-8", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"utf-8", "x\xE2\x82", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"utf-8", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    const NameCharset set(c.label);
    ASSERT_TRUE(set.ok()) << c.label;
    EXPECT_EQ(set.ToUtf8(c.bytes), c.utf8) << c.label << " " << c.bytes;
    EXPECT_TRUE(IsValidUtf8(set.ToUtf8(c.bytes))) << c.label;
  }
}

TEST(NameCharsetTest, EveryByteOfEverySetBecomesValidUtf8) {
  std::string every;
  // Starts at 1; the zero byte has its own case above. Read as UTF-8, the bytes from 0x80 up are
  // all malformed here, since no lead byte is followed by a continuation.
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  for (const char* label : {"windows-1252", "iso-8859-15", "windows-1250", "iso-8859-2",
                            "windows-1251", "iso-8859-5", "koi8-r", "utf-8"}) {
    const std::string utf8 = NameCharset(label).ToUtf8(every);
    EXPECT_TRUE(IsValidUtf8(utf8)) << label;
  }
}

TEST(NameCharsetTest, UnknownLabelsAreNotOk) {
  // shift_jis is refused here though IsKnownCharsetLabel accepts it: knowing a label is wider than
  // being able to convert from it.
  for (const char* label : {"windows1252", "", "latin-1x", "shift_jis"})
    EXPECT_FALSE(NameCharset(label).ok()) << label;
  EXPECT_NE(NameCharset::KnownLabels().find("windows-1252"), std::string::npos);
}

TEST(CharsetLabelTest, KnowsWhatBrowsersKnow) {
  for (const char* label : {"utf-8", "UTF-8", "windows-1252", "iso-8859-1", "shift_jis", " big5"})
    EXPECT_TRUE(IsKnownCharsetLabel(label)) << label;
  for (const char* label : {"windows1252", "utf-9", "", "latin"})
    EXPECT_FALSE(IsKnownCharsetLabel(label)) << label;
  EXPECT_NE(KnownCharsetLabels().find("shift_jis"), std::string::npos);
}

TEST(Utf8Test, TellsWellFormedFromMalformed) {
  // The last good text is U+10FFFF, the highest code point; \xF4\x90\x80\x80 below would be
  // U+110000, one past it.
  for (const char* good : {"", "plain", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                           "\xF4\x8F\xBF\xBF"})
    EXPECT_TRUE(IsValidUtf8(good)) << good;
  for (const char* bad : {"\x80", "\xC3", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80",
                          "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF", "M\xF6nxt\xF6n"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
}

}  // namespace
}  // namespace zs
