// The modeless window that shows one extraction's step in its caption and the step's progress
// on a 0 to 100 bar. The run holds the dialog's thread, so each change is painted at once
// without taking user input.
#pragma once

#include <QDialog>
#include <QProgressBar>
#include <string_view>

namespace zs::dialog {

class ProgressWindow : public QDialog {
 public:
  ProgressWindow(QWidget* owner, std::string_view title);

  void SetCaption(std::string_view caption);
  void SetBar(int position);
  int Bar() const { return bar_->value(); }

 private:
  void Paint();

  QProgressBar* bar_;
};

}  // namespace zs::dialog
