/*
 * Checks the conversion of a Qt-style filter into the Win32 form, where each name and its pattern
 * list end in a NUL and one more NUL closes the whole. Patterns are joined by semicolons, and
 * empty entries are dropped.
 */
#include "dialog/win32/picker_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace zs::dialog {
namespace {

using namespace std::string_literals;

TEST(Win32PickerFilterTest, EachEntryGivesItsNameAndItsPatterns) {
  const struct {
    std::string qt;
    // Held as std::string because the NULs inside would cut a C string short.
    std::string win32;
  } cases[] = {
      // What the dialog's pickers ask for.
      {"DAT files (*.dat);;All files (*)", "DAT files (*.dat)\0*.dat\0All files (*)\0*\0\0"s},
      {"Tables (*.dat *.DAT)", "Tables (*.dat *.DAT)\0*.dat;*.DAT\0\0"s},
      {"*.txt *.log", "*.txt *.log\0*.txt;*.log\0\0"s},
      {"Odd (name) (*.x)", "Odd (name) (*.x)\0*.x\0\0"s},
      {"A (*.a);;;;B (*.b)", "A (*.a)\0*.a\0B (*.b)\0*.b\0\0"s},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Win32PickerFilter(c.qt), c.win32) << c.qt;
}

}  // namespace
}  // namespace zs::dialog
