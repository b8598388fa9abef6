/*
 * Checks the HTML escaping of report text in two ways: against a table of fixed cases, and against
 * a plain reference that handles one byte at a time. The fixed cases put a markup byte just after
 * eight clean bytes and in the eighth byte itself. The random test then compares EscapeHtml with
 * the reference on 20000 texts of 0 to 39 bytes.
 */
#include "core/reports/html_escape.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zs {
namespace {

std::string EscapeByteByByte(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

TEST(HtmlEscapeTest, EscapesTheFourMarkupBytesAnywhereInTheText) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"", ""},
      {"Plain Name", "Plain Name"},
      {"<b>&\"", "&lt;b&gt;&amp;&quot;"},
      {"12345678<", "12345678&lt;"},       // after a whole clean word
      {"1234567&89", "1234567&amp;89"},    // in the last byte of a word
      {"Tom & Jerry's \"Squad\" >>", "Tom &amp; Jerry's &quot;Squad&quot; &gt;&gt;"},
      {std::string("\xe9t\xe9 <\x80>", 7), std::string("\xe9t\xe9 &lt;\x80&gt;", 13)},
  };
  for (const auto& c : cases) {
    // The text already in the string must survive, since AppendEscapedHtml adds to it and
    // EscapeHtml starts afresh.
    std::string out = "kept:";
    AppendEscapedHtml(c.text, out);
    EXPECT_EQ(out, "kept:" + c.escaped) << c.text;
    EXPECT_EQ(EscapeHtml(c.text), c.escaped);
  }
}

TEST(HtmlEscapeTest, MatchesEscapingByteByByteOnRandomNames) {
  std::mt19937 random(3);
  const std::string alphabet = std::string("&<>\"'aZ9 \x7f\x80\xff", 13) + std::string(1, '\0');
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 40, ' ');
    // About one byte in three comes from the alphabet, because a uniform byte would be one of the
    // four markup bytes just 4 times in 256.
    for (char& c : text) c = random() % 3 == 0 ? alphabet[random() % alphabet.size()]
                                              : static_cast<char>(random() % 256);
    ASSERT_EQ(EscapeHtml(text), EscapeByteByByte(text)) << round;
  }
}

}  // namespace
}  // namespace zs
