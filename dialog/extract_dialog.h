// The main dialog without its widgets: what every control holds, the data exchange with its range
// checks, the period buttons, the file pickers and "Extract ...", which runs one whole extraction
// with the progress window. The widgets show the control states and report the user's changes;
// the headless driver sets them directly.
#pragma once

#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/passes/dialog_state.h"
#include "dialog/controls.h"
#include "dialog/window_system.h"

namespace zs::dialog {

struct ControlState {
  std::string text;   // edit fields
  bool checked = false;  // check boxes and radio buttons
  int index = -1;     // the month list: the selected item, -1 for none
  bool enabled = true;
};

class ExtractDialog {
 public:
  // Starts with the initial values; the month and year of the "Since" date are the clock's.
  ExtractDialog(WindowSystem& window_system, const Clock& clock, DialogFiles& files);
  ExtractDialog(const ExtractDialog&) = delete;
  ExtractDialog& operator=(const ExtractDialog&) = delete;

  ControlState& State(ControlId id);
  const ControlState& State(ControlId id) const;

  // "Last" and "Since" act as one choice and enable the fields of their kind of period.
  void ClickLast();
  void ClickSince();
  // "Select file ..." beside the user, squad or score database field.
  void PickDatabaseFile(ControlId button);
  // What "Extract ..." and Enter do: reads the controls and, when every value is accepted, runs
  // one extraction; afterwards the progress window is closed and the tables are empty, whatever
  // happened.
  void RunExtraction();

  // Reads the controls into the fields in the exchange order; at the first refused number shows
  // why, focuses it and returns false (the fields read before it keep their new values).
  bool ReadControls();

  const DialogState& state() const { return state_; }

 private:
  void FillControls();
  // Loads the tables and runs the passes; false when a step stopped the extraction.
  bool RunSteps();

  WindowSystem& window_system_;
  DialogState state_;
  std::vector<ControlState> states_;  // one per row of Controls()
};

}  // namespace zs::dialog
