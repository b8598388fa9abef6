// The progress window of one extraction on Win32: the modeless dialog of its template with a
// 0..100 progress bar, shown when made at the owner's client origin and destroyed with the
// object. The extraction handles no user input while it runs, so each change is painted at once.
#pragma once

#include <windows.h>

#include <string_view>

namespace zs::dialog {

class ProgressWindow {
 public:
  ProgressWindow(HINSTANCE instance, HWND owner, std::string_view title);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  HWND window() const { return window_; }
  void SetCaption(std::string_view caption);
  void SetBar(int position);

 private:
  void Paint();

  HWND window_ = nullptr;
  HWND bar_ = nullptr;
  int position_ = 0;
};

}  // namespace zs::dialog
