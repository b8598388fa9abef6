// The main dialog's window: one widget per row of the control table, placed in dialog units and
// bound to ExtractDialog, which holds what the controls hold and does what their commands do.
// Enter presses "Extract ...", Escape and the close box end the dialog, and the about box is on
// the dialog's context menu (right-click its background, the Menu key, or Alt+Space). While an
// extraction runs the dialog takes no input and shows the busy cursor; the progress window, and
// the message boxes on top of it, show the run.
#pragma once

#include <QDialog>
#include <QMenu>
#include <map>
#include <memory>

#include "core/base/clock.h"
#include "dialog/extract_dialog.h"
#include "dialog/platform.h"
#include "dialog/window_system.h"

namespace zs::dialog {

class ProgressWindow;

class ExtractWindow : public QDialog, private WindowSystem {
 public:
  explicit ExtractWindow(QWidget* parent = nullptr);
  ~ExtractWindow() override;

  // The widget of a control of the table.
  QWidget* Widget(ControlId id) const;
  ExtractDialog& logic() { return *logic_; }
  // The progress window while an extraction runs, otherwise null.
  ProgressWindow* progress_window() const { return progress_; }
  QMenu& context_menu() { return menu_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BuildControls();
  // Shows what the logic holds: texts, check marks, the month and which controls are enabled.
  void ShowStates();
  void ShowAbout();
  void PopUpMenu();

  // WindowSystem
  void SetCaption(std::string_view caption) override;
  void SetBar(int position) override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  void OpenProgressWindow(std::string_view title) override;
  void CloseProgressWindow() override;
  std::optional<std::string> PickFile(const PickerRequest& request) override;
  void FocusControl(ControlId id) override;

  SystemClock clock_;
  SystemDialogFiles files_;
  std::unique_ptr<ExtractDialog> logic_;
  std::map<ControlId, QWidget*> widgets_;
  ProgressWindow* progress_ = nullptr;
  bool showing_states_ = false;
  // Holds the dialog's input while an extraction runs.
  class Busy;
  std::unique_ptr<Busy> busy_;
  QMenu menu_;
};

}  // namespace zs::dialog
