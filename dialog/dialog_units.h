// Dialog units to pixels, from the dialog font as the original platform converts them: the base
// width is the average width of "A".."Z" and "a".."z", the base height the font's height; one
// horizontal unit is a quarter of the base width, one vertical unit an eighth of the base height.
#pragma once

#include <QFont>
#include <QRect>

#include "dialog/controls.h"

namespace zs::dialog {

// The system's sans-serif at 8 points.
QFont DialogFont();

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int X(int units) const;
  int Y(int units) const;
  QRect Rect(const DialogRect& rect) const;
  QSize Size(const DialogRect& rect) const { return Rect(rect).size(); }

 private:
  int base_width_;
  int base_height_;
};

}  // namespace zs::dialog
