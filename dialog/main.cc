/*
 * Runs the main dialog modally; the exit code is 0 however it closes.
 */
#include <QApplication>

#include "dialog/extract_window.h"
#include "dialog/program_icon.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setWindowIcon(zs::dialog::ProgramIcon());
  zs::dialog::ExtractWindow window;
  window.exec();
  return 0;
}
