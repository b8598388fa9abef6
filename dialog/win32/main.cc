/*
 * Registers the common control classes, progress bar included, then runs the main dialog until it
 * ends.
 */
#include <windows.h>

#include <commctrl.h>

#include "dialog/win32/extract_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  zs::dialog::ExtractWindow window(instance);
  window.Run();
  return 0;
}
