/*
 * Checks that Shown turns control bytes into backslash escapes and leaves other bytes, such as
 * \xF6 or a path's backslashes, alone.
 */
#include "core/base/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zs {
namespace {

TEST(ShownTest, EscapesControlBytesAndKeepsEverythingElse) {
  using namespace std::string_literals;
  // The s suffix makes a std::string, so the added '\0' is kept as its last character.
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"[General]\r", "[General]\\r"},
      {"a\nb\tc", "a\\nb\\tc"},
      {"\x1B[2J\x7F\x01"s + '\0', "\\x1B[2J\\x7F\\x01\\x00"},
      {"C:\\zone\\user.dat", "C:\\zone\\user.dat"},
      {"M\xF6nxt\xF6n ~$HOME", "M\xF6nxt\xF6n ~$HOME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(Shown(c.text), c.shown);
  }
}

}  // namespace
}  // namespace zs
