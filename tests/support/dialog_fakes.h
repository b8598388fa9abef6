// A stand-in for the dialog program's window system: it records every call, in order, and answers
// the file picker with a scripted path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialog/window_system.h"
#include "tests/support/fakes.h"

namespace zs::testing {

// The picker's request as the dialog made it.
struct RecordedPick {
  std::string title;
  std::string filter;
  std::string default_suffix;
  std::string initial_name;
  std::string folder;
};

// Calls go into `host`, one a line, in the order they came: its own "caption", "bar" and
// "message" lines, and "open <title>", "close", "pick <title>" and "focus <control id>".
// A caption or bar set while no progress window is open, or a window opened twice or closed
// without being open, fails the test: nothing would show them.
class RecordingWindowSystem : public dialog::WindowSystem {
 public:
  void SetCaption(std::string_view caption) override;
  void SetBar(int position) override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  void OpenProgressWindow(std::string_view title) override;
  void CloseProgressWindow() override;
  std::optional<std::string> PickFile(const dialog::PickerRequest& request) override;
  void FocusControl(dialog::ControlId id) override;

  // The calls without the bar positions, which the progress tests of the passes check.
  std::vector<std::string> Events() const;

  RecordingHost host;
  std::vector<RecordedPick> picks;
  std::optional<std::string> pick_answer;  // what every pick returns; nothing: cancelled
  bool progress_open = false;
};

}  // namespace zs::testing
