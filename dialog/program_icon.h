// The program's icon, drawn for this project in 32 × 32 and 16 × 16.
#pragma once

#include <QIcon>

namespace zs::dialog {

QIcon ProgramIcon();

}  // namespace zs::dialog
