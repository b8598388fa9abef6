/*
 * Builds one icon from two bundled pixmaps, leaving Qt to choose the size that suits each use.
 */
#include "dialog/program_icon.h"

#include <QPixmap>

#include "dialog/icons/rankmere-16.xpm"
#include "dialog/icons/rankmere-32.xpm"

namespace zs::dialog {

QIcon ProgramIcon() {
  QIcon icon;
  icon.addPixmap(QPixmap(rankmere_32_xpm));
  icon.addPixmap(QPixmap(rankmere_16_xpm));
  return icon;
}

}  // namespace zs::dialog
