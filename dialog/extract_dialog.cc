/*
 * Holds the main dialog's behaviour apart from its widgets. There are two copies of the input: a
 * ControlState for each table row, which is what the user sees and edits, and the typed values in
 * state_, which the extraction works from. The constructor fills the first from the second, clicks
 * change mostly the first, and RunExtraction copies it back through ReadControls before RunSteps
 * loads the databases and runs the enabled passes. Messages, the file picker and the progress
 * window go through the WindowSystem passed in.
 */
#include "dialog/extract_dialog.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>

#include "core/base/string_printf.h"
#include "core/base/time_text.h"
#include "core/db/dialog_loaders.h"
#include "core/passes/pilot_pass.h"
#include "core/passes/squad_pass.h"
#include "core/passes/usage_pass.h"
#include "dialog/platform.h"

namespace zs::dialog {
namespace {

constexpr std::string_view kPickerFilter = "DAT files (*.dat);;All files (*)";

size_t RowOf(ControlId id) {
  const std::span<const Control> controls = Controls();
  // The subtraction gives the row number because ControlOf returns a reference into the very array
  // that Controls() spans. states_ has one entry for each row, so the result indexes it directly.
  return static_cast<size_t>(&ControlOf(id) - controls.data());
}

// The dialog's own initial values where they differ from the settings file's defaults.
ExtractSettings InitialSettings() {
  ExtractSettings settings;
  settings.Output.Text = true;
  settings.Output.HTML = false;
  settings.Output.HTMLGroup = false;
  return settings;
}

}  // namespace

ExtractDialog::ExtractDialog(WindowSystem& window_system, const Clock& clock, DialogFiles& files)
    : window_system_(window_system),
      state_(window_system, clock, files),
      states_(Controls().size()) {
  state_.settings = InitialSettings();
  const LocalDate today = LocalDateOf(clock.Now());
  // "Since" is off at first, and its date starts at the first day of the current month.
  state_.period = DialogPeriod{false, today.month, 1, today.year};
  // Needs the settings and the period above to be in place, since it copies both into the
  // controls.
  FillControls();
  // FillControls leaves radio buttons alone, so their first state is set here. It must agree with
  // the period's "Since" being off, and with which fields are enabled.
  State(kLast).checked = true;
  State(kSince).checked = false;
  for (ControlId id : {kSinceMonth, kSinceDay, kSinceYear}) State(id).enabled = false;
}

ControlState& ExtractDialog::State(ControlId id) { return states_[RowOf(id)]; }

const ControlState& ExtractDialog::State(ControlId id) const { return states_[RowOf(id)]; }

void ExtractDialog::FillControls() {
  for (const Control& control : Controls()) {
    // Group boxes and labels all have kNoId and so get the first row's state here. That does no
    // harm, since the switch writes nothing for those kinds.
    ControlState& s = State(control.id);
    switch (control.kind) {
      case ControlKind::kTextField:
        s.text = TextOf(control, state_);
        break;
      case ControlKind::kNumberField:
        s.text = std::to_string(NumberOf(control, state_));
        break;
      case ControlKind::kCheckBox:
        s.checked = CheckOf(control, state_);
        break;
      case ControlKind::kDropDownList:
        s.index = state_.period.SinceMonth;
        break;
      case ControlKind::kGroupBox:
      case ControlKind::kLabel:
      case ControlKind::kButton:
      case ControlKind::kDefaultButton:
      case ControlKind::kRadioButton:
        break;
    }
  }
}

bool ExtractDialog::ReadControls() {
  // Goes in exchange order, not table order, which decides which of several wrong fields is
  // reported first. The first one stops the reading: fields before it are already stored in
  // state_, those after it keep their old values. Disabled fields are read and checked too.
  for (ControlId id : ExchangeOrder()) {
    const Control& control = ControlOf(id);
    const ControlState& s = State(id);
    switch (control.kind) {
      case ControlKind::kTextField:
        TextOf(control, state_) = s.text;
        break;
      case ControlKind::kCheckBox:
        CheckOf(control, state_) = s.checked;
        break;
      case ControlKind::kDropDownList:
        state_.period.SinceMonth = s.index;
        break;
      case ControlKind::kNumberField: {
        const WholeNumber number = ParseWholeNumber(s.text);
        // Compared in 64 bits, before the value is narrowed: 4294967297 would become 1 as a
        // uint32_t and pass for a good entry. Digits that ran past 64 bits are held at the largest
        // value and fail here as too large.
        if (!number.valid || number.value < control.min || number.value > control.max) {
          window_system_.ShowMessage(
              number.valid ? StringPrintf("Please enter a whole number between %u and %u.",
                                          control.min, control.max)
                           : std::string("Please enter a whole number."),
              "Rankmere", MessageIcon::kExclamation);
          window_system_.FocusControl(id);
          return false;
        }
        SetNumber(control, state_, static_cast<uint32_t>(number.value));
        break;
      }
      case ControlKind::kGroupBox:
      case ControlKind::kLabel:
      case ControlKind::kButton:
      case ControlKind::kDefaultButton:
      case ControlKind::kRadioButton:
        break;
    }
  }
  return true;
}

// The two radio buttons are kept opposite by hand, here and in ClickSince, along with the fields
// that belong to each. Only the controls change; the period learns of the choice when an
// extraction starts.
void ExtractDialog::ClickLast() {
  State(kLast).checked = true;
  State(kSince).checked = false;
  State(kLastDays).enabled = true;
  for (ControlId id : {kSinceMonth, kSinceDay, kSinceYear}) State(id).enabled = false;
}

void ExtractDialog::ClickSince() {
  State(kSince).checked = true;
  State(kLast).checked = false;
  State(kLastDays).enabled = false;
  for (ControlId id : {kSinceMonth, kSinceDay, kSinceYear}) State(id).enabled = true;
}

void ExtractDialog::PickDatabaseFile(ControlId button) {
  struct Picker {
    ControlId button;
    ControlId field;
    std::string_view title;
  };
  static constexpr Picker kPickers[] = {
      {kPickUserDatabase, kUserDatabase, "Select User Database ..."},
      {kPickSquadDatabase, kSquadDatabase, "Select Squad Database ..."},
      {kPickScoreDatabase, kScoreDatabase, "Select Score Database ..."},
  };
  const auto picker = std::find_if(std::begin(kPickers), std::end(kPickers),
                                   [button](const Picker& p) { return p.button == button; });
  // A button that is not in the list has no field to fill, and the call does nothing.
  if (picker == std::end(kPickers)) return;
  // Taken from the field as it reads now, including text typed since the last exchange, which
  // state_ does not have yet.
  const std::string folder = PickerFolder(State(picker->field).text);
  const std::optional<std::string> path = window_system_.PickFile(
      PickerRequest{picker->title, kPickerFilter, "dat", "*.dat", folder});
  // Without a path, the field, the setting and the current folder all stay as they were.
  if (!path) return;
  State(picker->field).text = *path;
  // Both copies are updated at once, so the setting is right even before the next ReadControls.
  TextOf(ControlOf(picker->field), state_) = *path;
  // The reports of the next extraction land beside the picked file, as the system's picker
  // leaves it on the original platform.
  EnterFolderOf(*path);
}

void ExtractDialog::RunExtraction() {
  // A refused entry ends it here, before the progress window is opened or any loaded data is
  // touched.
  if (!ReadControls()) return;
  // The radio buttons are not exchanged: the usage pass reads whether "Last" is checked now.
  state_.period.UseSinceDate = !State(kLast).checked;
  window_system_.OpenProgressWindow(kProgressCaption);
  try {
    // The result is not needed: a step that returns false ends the run early, and what follows is
    // the same as after a full run.
    RunSteps();
  } catch (const std::bad_alloc&) {
    // What the extraction holds is given back first, so that the box itself finds memory.
    state_.top_list.ClearTopList();
    state_.scores.reset();
    state_.Squads.Clear();
    state_.Pilots.Clear();
    state_.host.ShowMessage("Not enough memory to finish the extraction.", "Error",
                            MessageIcon::kError);
  } catch (const std::exception& error) {
    // Nothing else is expected to fail this way; if it does, the user is told and the dialog
    // goes on, rather than the program ending without a word.
    state_.top_list.ClearTopList();
    state_.scores.reset();
    state_.Squads.Clear();
    state_.Pilots.Clear();
    state_.host.ShowMessage(std::string("The extraction failed: ") + error.what() + ".", "Error",
                            MessageIcon::kError);
  }
  // Reached after success, an early stop and both handlers, so the window does not stay open. The
  // clearing below then finds the stores already empty if a handler has run.
  window_system_.CloseProgressWindow();
  state_.top_list.ClearTopList();
  state_.scores.reset();
  state_.Squads.Clear();
  state_.Pilots.Clear();
}

bool ExtractDialog::RunSteps() {
  const ExtractSettings& settings = state_.settings;
  state_.scores.reset();
  // Squads are loaded before pilots because LoadPilots is handed the squad table.
  state_.Squads.Clear();
  {
    // The block ends the file's life before the next database is opened, so the two are not held
    // at the same time.
    std::unique_ptr<DatFile> file =
        OpenFileOrWarn(state_.files, settings.General.DatSquad, state_.host);
    if (!file || !LoadSquads(*file, state_.Squads, state_.host)) return false;
  }
  state_.Pilots.Clear();
  {
    std::unique_ptr<DatFile> file =
        OpenFileOrWarn(state_.files, settings.General.DatUser, state_.host);
    // A null file or a failed load ends the whole run, so no pass works on half-loaded tables.
    if (!file || !LoadPilots(*file, state_.Pilots, state_.Squads, state_.host)) return false;
  }
  // The list passes are skipped when their table is empty, which does not count as a failure. The
  // usage pass below has no such condition and runs even with no pilots or squads loaded.
  if (settings.AnyPilotList() && state_.Pilots.Size() > 0 && !RunPilotPass(state_)) return false;
  if (settings.AnySquadList() && state_.Squads.Size() > 0 && !RunSquadPass(state_)) return false;
  if (settings.AnyUsageFigure() && !RunUsagePass(state_)) return false;
  return true;
}

}  // namespace zs::dialog
