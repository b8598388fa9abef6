#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  // Test discovery runs this program too, and neither it nor a build machine has a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The widgets must store nothing between starts: they get a settings folder of their own,
  // which the picker's test checks is left empty, before anything of Qt looks for one.
  QTemporaryDir config_home;
  if (!config_home.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_home.path()));
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
