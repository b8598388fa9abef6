/*
 * Shows the progress of work that occupies the GUI thread. The constructor and both setters change
 * a widget and then call Paint, which draws at once and lets pending events other than user input
 * through.
 */
#include "dialog/progress_window.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "dialog/controls.h"
#include "dialog/dialog_units.h"

namespace zs::dialog {

ProgressWindow::ProgressWindow(QWidget* owner, std::string_view title)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::CustomizeWindowHint) {
  setFont(DialogFont());
  const DialogUnits units(font());
  setFixedSize(units.Size(kProgressSize));
  bar_ = new QProgressBar(this);
  bar_->setGeometry(units.Rect(kProgressBar));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  setWindowTitle(QString::fromLocal8Bit(title.data(), static_cast<qsizetype>(title.size())));
  // Where the template puts it: the owner's top left corner.
  if (owner != nullptr) move(owner->mapToGlobal(QPoint(0, 0)));
  show();
  Paint();
}

void ProgressWindow::SetCaption(std::string_view caption) {
  setWindowTitle(QString::fromLocal8Bit(caption.data(), static_cast<qsizetype>(caption.size())));
  Paint();
}

void ProgressWindow::SetBar(int position) {
  // An unchanged position returns early, so frequent reports of the same value cost no repaint.
  if (position == bar_->value()) return;
  bar_->setValue(position);
  Paint();
}

void ProgressWindow::Paint() {
  repaint();
  // Excluded input events are not discarded; they stay queued until events are next processed
  // without this flag.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace zs::dialog
