/*
 * Binds the Win32 dialog to its logic in both directions. Window messages reach DialogProc, then
 * Handle and Command, which copy a control's content into the logic's states or start an action
 * there; ShowStates writes the states back to the controls. The logic in turn calls the
 * WindowSystem overrides for the progress window, message boxes, file picker and focus. A non-null
 * progress_ marks a running extraction and makes Command and the "About" entry ignore what
 * arrives.
 */
#include "dialog/win32/extract_window.h"

#include <commdlg.h>

#include <string>
#include <vector>

#include "dialog/win32/picker_filter.h"
#include "dialog/win32/resource.h"

namespace zs::dialog {
namespace {

std::string WindowText(HWND window) {
  // The reported length leaves out the terminating NUL, so one byte is added for it and cut off
  // again afterwards: "abc" reports 3, gets a buffer of 4 and ends as a string of 3. The final
  // size comes from the count copied, because the reported length may be larger than the text.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  const int length = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// The row of `id`, or null for the dialog's own commands (IDCANCEL).
const Control* RowOf(int id) {
  for (const Control& control : Controls()) {
    // Rows with kNoId are passed over, so a command that carries that number never matches one of
    // them.
    if (control.id != kNoId && control.id == id) return &control;
  }
  return nullptr;
}

HICON LoadProgramIcon(HINSTANCE instance, int width_metric, int height_metric) {
  // Loaded without LR_SHARED, so the caller owns the icon and must destroy it; the destructor of
  // ExtractWindow does.
  return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_RANKMERE), IMAGE_ICON,
                                       GetSystemMetrics(width_metric),
                                       GetSystemMetrics(height_metric), LR_DEFAULTCOLOR));
}

INT_PTR CALLBACK AboutProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        EndDialog(window, LOWORD(wparam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

ExtractWindow::ExtractWindow(HINSTANCE instance) : instance_(instance) {
  // WindowSystem is a private base, so the conversion to it is allowed here but not inside
  // make_unique. The clock and files are declared before logic_, so they are built before it and
  // destroyed after it.
  WindowSystem& window_system = *this;
  logic_ = std::make_unique<ExtractDialog>(window_system, clock_, files_);
  large_icon_ = LoadProgramIcon(instance, SM_CXICON, SM_CYICON);
  small_icon_ = LoadProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);
}

ExtractWindow::~ExtractWindow() {
  progress_.reset();
  if (large_icon_ != nullptr) DestroyIcon(large_icon_);
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
}

void ExtractWindow::Run() {
  // The object's address travels as the dialog's init parameter and comes back as lparam of
  // WM_INITDIALOG.
  DialogBoxParamA(instance_, MAKEINTRESOURCEA(IDD_RANKMERE), nullptr, DialogProc,
                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK ExtractWindow::DialogProc(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // Both the stored pointer and dialog_ must be set before Handle runs, since Initialize already
    // works through dialog_.
    SetWindowLongPtrA(window, DWLP_USER, lparam);
    reinterpret_cast<ExtractWindow*>(lparam)->dialog_ = window;
  }
  // Null for the messages before WM_INITDIALOG.
  auto* self = reinterpret_cast<ExtractWindow*>(GetWindowLongPtrA(window, DWLP_USER));
  return self == nullptr ? FALSE : self->Handle(message, wparam, lparam);
}

INT_PTR ExtractWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      Initialize();
      return TRUE;
    case WM_COMMAND:
      Command(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return TRUE;
    // The system uses the low four bits of wparam itself, so they are masked before comparing:
    // 0x0013 counts as 0x0010. Returning FALSE leaves the other commands, such as moving and
    // closing, to the default handling.
    case WM_SYSCOMMAND:
      // During an extraction only a message from another program could get here.
      if ((wparam & 0xFFF0) != IDM_ABOUTBOX || progress_ != nullptr) return FALSE;
      DialogBoxParamA(instance_, MAKEINTRESOURCEA(IDD_ABOUTBOX), dialog_, AboutProc, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void ExtractWindow::Initialize() {
  // With FALSE the call returns this window's own copy of the system menu, which may be changed
  // without touching other windows.
  if (HMENU menu = GetSystemMenu(dialog_, FALSE); menu != nullptr) {
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, std::string(kAboutMenuItem).c_str());
  }
  SendMessageA(dialog_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon_));
  SendMessageA(dialog_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
  const HWND months = GetDlgItem(dialog_, kSinceMonth);
  // The logic keeps the month as a list position, so the entries must stay in the order of
  // MonthNames. They must also be present before ShowStates selects one.
  for (std::string_view month : MonthNames()) {
    SendMessageA(months, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::string(month).c_str()));
  }
  ShowStates();
}

void ExtractWindow::Command(int id, int code, HWND control) {
  // While an extraction runs only a message from another program could get here.
  if (progress_ != nullptr) return;
  // Tested before the row lookup, because IDCANCEL has no row and would be dropped there.
  if (id == IDCANCEL) {
    EndDialog(dialog_, IDCANCEL);
    return;
  }
  const Control* row = RowOf(id);
  if (row == nullptr) return;
  // A reference into the logic: the assignments below change its state directly.
  ControlState& state = logic_->State(row->id);
  switch (row->kind) {
    case ControlKind::kTextField:
    case ControlKind::kNumberField:
      // Setting a text from ShowStates can raise EN_CHANGE too; this then just reads back what the
      // field holds.
      if (code == EN_CHANGE) state.text = WindowText(control);
      break;
    case ControlKind::kCheckBox:
      // The mark is copied, not flipped, so the button must have toggled itself before BN_CLICKED
      // arrives, as an automatic check box does.
      if (code == BN_CLICKED) state.checked = IsDlgButtonChecked(dialog_, id) == BST_CHECKED;
      break;
    case ControlKind::kRadioButton:
      if (code != BN_CLICKED) break;
      id == kLast ? logic_->ClickLast() : logic_->ClickSince();
      ShowStates();
      break;
    case ControlKind::kDropDownList:
      if (code == CBN_SELCHANGE)
        state.index = static_cast<int>(SendMessageA(control, CB_GETCURSEL, 0, 0));
      break;
    case ControlKind::kButton:
    case ControlKind::kDefaultButton:
      if (code != BN_CLICKED) break;
      // The extraction runs inside this message handler, and messages dispatched meanwhile
      // re-enter Command, where the progress_ test stops them.
      if (id == kExtract) {
        logic_->RunExtraction();
      } else if (id == kDone) {
        EndDialog(dialog_, 0);
        return;
      } else {
        // Each button other than kExtract and kDone lands here as a file picker, so a button with
        // another purpose needs its own branch above.
        logic_->PickDatabaseFile(row->id);
      }
      ShowStates();
      break;
    case ControlKind::kGroupBox:
    case ControlKind::kLabel:
      break;
  }
}

void ExtractWindow::ShowStates() {
  for (const Control& control : Controls()) {
    if (control.id == kNoId) continue;
    const HWND window = GetDlgItem(dialog_, control.id);
    const ControlState& state = logic_->State(control.id);
    EnableWindow(window, state.enabled);
    switch (control.kind) {
      case ControlKind::kTextField:
      case ControlKind::kNumberField:
        // Rewriting an equal text would move the caret and raise a needless change notification,
        // so only a differing text is set.
        if (WindowText(window) != state.text) SetWindowTextA(window, state.text.c_str());
        break;
      case ControlKind::kCheckBox:
      case ControlKind::kRadioButton:
        SendMessageA(window, BM_SETCHECK, state.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
      case ControlKind::kDropDownList:
        // An index of -1 clears the selection; it is also what CB_GETCURSEL reports when nothing
        // is selected.
        SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(state.index), 0);
        break;
      case ControlKind::kGroupBox:
      case ControlKind::kLabel:
      case ControlKind::kButton:
      case ControlKind::kDefaultButton:
        break;
    }
  }
}

void ExtractWindow::SetCaption(std::string_view caption) {
  if (progress_ != nullptr) progress_->SetCaption(caption);
}

void ExtractWindow::SetBar(int position) {
  if (progress_ != nullptr) progress_->SetBar(position);
}

void ExtractWindow::ShowMessage(std::string_view text, std::string_view caption,
                                MessageIcon icon) {
  // A message box enables its owner again when it closes. Owned by the dialog, it would make the
  // dialog usable in the middle of a run.
  const HWND owner = progress_ != nullptr ? progress_->window() : dialog_;
  MessageBoxA(owner, std::string(text).c_str(), std::string(caption).c_str(),
              MB_OK | (icon == MessageIcon::kError ? MB_ICONERROR : MB_ICONEXCLAMATION));
  // The box's own loop set the arrow over it; the run goes on.
  if (progress_ != nullptr) SetCursor(LoadCursorA(nullptr, IDC_WAIT));
}

void ExtractWindow::OpenProgressWindow(std::string_view title) {
  progress_.reset();
  // The dialog takes no input until the run ends; its boxes belong to the progress window.
  EnableWindow(dialog_, FALSE);
  progress_ = std::make_unique<ProgressWindow>(instance_, dialog_, title);
  // The run handles no mouse input, so no WM_SETCURSOR sets another cursor until it ends.
  const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  // Kept from the first opening only. If a window is opened while another is still up, the
  // previous cursor is already the wait cursor and must not replace the saved one.
  if (cursor_before_run_ == nullptr) cursor_before_run_ = previous;
}

void ExtractWindow::CloseProgressWindow() {
  // Keys and clicks that came during the run wait in the queue; once the dialog is enabled they
  // would act on it. They are dropped first.
  MSG message;
  // The null window covers all windows of this thread, the progress window included. Keys and
  // mouse are drained in two passes because one range across both would also swallow messages
  // between them, such as WM_COMMAND and WM_TIMER.
  while (PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  // Enabled first, so that the dialog is active again when the progress window goes.
  EnableWindow(dialog_, TRUE);
  progress_.reset();
  // SetCursor returns null when no cursor was shown before, hence the arrow as a fallback.
  SetCursor(cursor_before_run_ != nullptr ? cursor_before_run_ : LoadCursorA(nullptr, IDC_ARROW));
  cursor_before_run_ = nullptr;
}

std::optional<std::string> ExtractWindow::PickFile(const PickerRequest& request) {
  // These copies give the views a terminating NUL and must live until GetOpenFileNameA returns,
  // since the structure holds only pointers to them.
  const std::string filter = Win32PickerFilter(request.filter);
  const std::string title(request.title);
  const std::string suffix(request.default_suffix);
  const std::string folder(request.folder);
  std::vector<char> path(32768, '\0');
  // At most 32767 bytes are copied into the zeroed buffer, so the last byte stays NUL even for an
  // overlong name.
  request.initial_name.copy(path.data(), path.size() - 1);
  OPENFILENAMEA picker{};
  picker.lStructSize = sizeof picker;
  picker.hwndOwner = dialog_;
  picker.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  picker.nFilterIndex = 1;
  picker.lpstrFile = path.data();
  picker.nMaxFile = static_cast<DWORD>(path.size());
  picker.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  picker.lpstrTitle = title.c_str();
  picker.lpstrDefExt = suffix.empty() ? nullptr : suffix.c_str();
  picker.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  // Zero means a cancelled picker or a failed one; callers get the same empty result for both.
  if (!GetOpenFileNameA(&picker)) return std::nullopt;
  return std::string(path.data());
}

void ExtractWindow::FocusControl(ControlId id) {
  const HWND control = GetDlgItem(dialog_, id);
  if (control == nullptr) return;
  // Through the dialog, so that it moves the default button as it does for the keyboard.
  SendMessageA(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  const ControlKind kind = ControlOf(id).kind;
  // The range 0 to -1 selects the whole text, so typing replaces it.
  if (kind == ControlKind::kTextField || kind == ControlKind::kNumberField)
    SendMessageA(control, EM_SETSEL, 0, -1);
}

}  // namespace zs::dialog
