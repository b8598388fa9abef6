/*
 * Lays out a small fixed-size dialog from rectangles kept in dialog units, with the icon, text and
 * button as its children. A click on the button accepts the dialog, which ends it.
 */
#include "dialog/about_box.h"

#include <QLabel>
#include <QPushButton>

#include "dialog/controls.h"
#include "dialog/dialog_units.h"
#include "dialog/program_icon.h"

namespace zs::dialog {

namespace {

QString Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

AboutBox::AboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
  // Set before the units are measured, because DialogUnits takes its scale from font().
  setFont(DialogFont());
  const DialogUnits units(font());
  setWindowTitle(Text(kAboutCaption));
  setFixedSize(units.Size(kAboutSize));
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  // Only the position scales with the font; the icon keeps its 32 × 32 pixels.
  icon->setGeometry(QRect(units.X(kAboutIcon.x), units.Y(kAboutIcon.y), 32, 32));
  auto* text = new QLabel(Text(kAboutText), this);
  text->setGeometry(units.Rect(kAboutTextRect));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setGeometry(units.Rect(kAboutOk));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace zs::dialog
