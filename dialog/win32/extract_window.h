// The main dialog's window on Win32: the dialog template of the resources, bound to
// ExtractDialog, which holds what the controls hold and does what their commands do. Enter
// presses "Extract ...", Escape, the close box and "Done" end the dialog, and the system menu
// (Alt+Space) holds "About". While an extraction runs the dialog takes no input, what was typed or
// clicked meanwhile is dropped at its end, and the busy cursor shows; the progress window, and the
// message boxes on top of it, show the run.
#pragma once

#include <windows.h>

#include <memory>

#include "core/base/clock.h"
#include "dialog/extract_dialog.h"
#include "dialog/platform.h"
#include "dialog/win32/progress_window.h"
#include "dialog/window_system.h"

namespace zs::dialog {

class ExtractWindow : private WindowSystem {
 public:
  explicit ExtractWindow(HINSTANCE instance);
  ~ExtractWindow() override;
  ExtractWindow(const ExtractWindow&) = delete;
  ExtractWindow& operator=(const ExtractWindow&) = delete;

  // Shows the dialog modally until it is ended.
  void Run();

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Initialize();
  void Command(int id, int code, HWND control);
  // Shows what the logic holds: texts, check marks, the month and which controls are enabled.
  void ShowStates();

  // WindowSystem
  void SetCaption(std::string_view caption) override;
  void SetBar(int position) override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  void OpenProgressWindow(std::string_view title) override;
  void CloseProgressWindow() override;
  std::optional<std::string> PickFile(const PickerRequest& request) override;
  void FocusControl(ControlId id) override;

  HINSTANCE instance_;
  HWND dialog_ = nullptr;
  HICON large_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  SystemClock clock_;
  SystemDialogFiles files_;
  std::unique_ptr<ExtractDialog> logic_;
  std::unique_ptr<ProgressWindow> progress_;
  HCURSOR cursor_before_run_ = nullptr;
};

}  // namespace zs::dialog
