#include "dialog/win32/progress_window.h"

#include <commctrl.h>

#include <string>

#include "dialog/win32/resource.h"

namespace zs::dialog {
namespace {

INT_PTR CALLBACK ProgressProc(HWND, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    // Escape and the close box do nothing: the window goes when the extraction ends.
    case WM_CLOSE:
      return TRUE;
    case WM_COMMAND:
      return LOWORD(wparam) == IDCANCEL;
    default:
      return FALSE;
  }
}

}  // namespace

ProgressWindow::ProgressWindow(HINSTANCE instance, HWND owner, std::string_view title) {
  window_ = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_PROGRESS), owner, ProgressProc, 0);
  if (window_ == nullptr) return;
  bar_ = GetDlgItem(window_, IDC_PROGRESS_BAR);
  SendMessageA(bar_, PBM_SETRANGE32, 0, 100);
  SendMessageA(bar_, PBM_SETPOS, 0, 0);
  SetWindowTextA(window_, std::string(title).c_str());
  ShowWindow(window_, SW_SHOW);
  Paint();
}

ProgressWindow::~ProgressWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void ProgressWindow::SetCaption(std::string_view caption) {
  if (window_ == nullptr) return;
  SetWindowTextA(window_, std::string(caption).c_str());
  Paint();
}

void ProgressWindow::SetBar(int position) {
  if (window_ == nullptr || position == position_) return;
  position_ = position;
  SendMessageA(bar_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  Paint();
}

void ProgressWindow::Paint() {
  UpdateWindow(window_);
  // Paint, timer and other posted or sent messages are handled, so that the window is drawn when
  // first shown and the bar's animation moves; keyboard and mouse input wait for the dialog.
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0,
                      PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE)) {
    DispatchMessageA(&message);
  }
}

}  // namespace zs::dialog
