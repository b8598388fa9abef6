// icon_png XPM PNG: writes the program icon drawn as XPM in the PNG form that desktop icon themes
// expect. Run by the build.
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icon_png XPM PNG\n");
    return 2;
  }
  const QImage image(QString::fromLocal8Bit(argv[1]));
  if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "icon_png: cannot turn %s into %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
