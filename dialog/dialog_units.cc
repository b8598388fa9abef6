/*
 * Measures a font once and turns dialog units into whole pixels from the two base sizes it found,
 * rounding each coordinate by itself.
 */
#include "dialog/dialog_units.h"

#include <QFontMetrics>
#include <QString>

namespace zs::dialog {
namespace {

// a × b / c, rounded to the nearest whole number.
int MulDiv(int a, int b, int c) { return static_cast<int>((int64_t{a} * b * 2 + c) / (2 * c)); }

}  // namespace

QFont DialogFont() {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Halving with rounding: 52 letters 338 pixels wide give 338 / 26 = 13, then (13 + 1) / 2 = 7,
  // for an average of 6.5.
  base_width_ = (letters / 26 + 1) / 2;
  base_height_ = metrics.height();
}

// With a base width of 6, 7 units are 10.5 pixels and become 11.
int DialogUnits::X(int units) const { return MulDiv(units, base_width_, 4); }

int DialogUnits::Y(int units) const { return MulDiv(units, base_height_, 8); }

QRect DialogUnits::Rect(const DialogRect& rect) const {
  return QRect(X(rect.x), Y(rect.y), X(rect.width), Y(rect.height));
}

}  // namespace zs::dialog
