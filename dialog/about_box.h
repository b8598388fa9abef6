// The modal about box: the program icon, its name and version, and "OK".
#pragma once

#include <QDialog>

namespace zs::dialog {

class AboutBox : public QDialog {
 public:
  explicit AboutBox(QWidget* owner);
};

}  // namespace zs::dialog
