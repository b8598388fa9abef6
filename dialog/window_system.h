// What the main dialog's logic needs of the window system besides the progress window's caption
// and bar and the message boxes: opening and closing the progress window, the open-file picker,
// and the keyboard focus. The Qt widgets implement it; the headless driver and the tests stand
// in for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/dialog_host.h"
#include "dialog/controls.h"

namespace zs::dialog {

struct PickerRequest {
  std::string_view title;
  std::string_view filter;          // Qt's form: "Name (*.x);;Other (*)"
  std::string_view default_suffix;  // added to a name typed without one
  std::string_view initial_name;
  std::string_view folder;          // where it starts: absolute, in the system's bytes
};

class WindowSystem : public DialogHost {
 public:
  // Shows the progress window with `title` and its bar at 0 of 0..100; SetCaption and SetBar
  // act on it until it is closed.
  virtual void OpenProgressWindow(std::string_view title) = 0;
  virtual void CloseProgressWindow() = 0;
  // The open-file picker for existing files: the full path of the confirmed file, or nothing
  // when the user cancelled.
  virtual std::optional<std::string> PickFile(const PickerRequest& request) = 0;
  virtual void FocusControl(ControlId id) = 0;
};

}  // namespace zs::dialog
