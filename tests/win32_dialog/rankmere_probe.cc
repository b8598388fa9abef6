// rankmere-probe RANKMERE ZONE REFERENCE SCREENSHOT: drives the Windows dialog program from outside,
// as a user would, and checks it against the dialog's logic, which the probe runs beside it.
// It starts RANKMERE in the folder ZONE (holding user.dat, squad.dat and score.dat), checks the
// dialog's controls against the control table (ids, classes and styles, texts and states,
// places in dialog units of the dialog's font), saves the dialog as a BMP picture, opens the
// about box through its system-menu command, presses "Extract ..." three times (a refused
// score ID, a missing squad database with the progress window up, a whole extraction),
// answering the message boxes, and finally "Done". The expected messages, captions and
// report files come from the logic run by the probe itself in the folder REFERENCE. Prints
// every failed check and exits 1 after any; every wait ends after a few seconds.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/db/records.h"
#include "dialog/controls.h"
#include "dialog/extract_dialog.h"
#include "dialog/platform.h"
#include "dialog/window_system.h"

namespace {

using zs::dialog::Control;
using zs::dialog::ControlId;
using zs::dialog::ControlKind;
using zs::dialog::Controls;
using zs::dialog::DialogRect;

int failures = 0;

void Fail(const std::string& what) {
  std::fprintf(stderr, "FAILED: %s\n", what.c_str());
  ++failures;
}

bool Expect(bool ok, const std::string& what) {
  if (!ok) Fail(what);
  return ok;
}

// The same events the dialog program's window system sees, as the probe's logic reports them.
struct Recorder : zs::dialog::WindowSystem {
  std::vector<std::string> captions;
  std::vector<std::string> messages;  // "caption|text|icon"
  ControlId focused = zs::dialog::kNoId;
  void SetCaption(std::string_view caption) override { captions.emplace_back(caption); }
  void SetBar(int) override {}
  void ShowMessage(std::string_view text, std::string_view caption, zs::MessageIcon icon) override {
    messages.push_back(std::string(caption) + "|" + std::string(text) + "|" +
                       (icon == zs::MessageIcon::kError ? "error" : "exclamation"));
  }
  void OpenProgressWindow(std::string_view title) override { captions.emplace_back(title); }
  void CloseProgressWindow() override {}
  std::optional<std::string> PickFile(const zs::dialog::PickerRequest&) override {
    return std::nullopt;
  }
  void FocusControl(ControlId id) override { focused = id; }
};

std::string Text(HWND window) {
  char buffer[4096] = {};
  DWORD_PTR length = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                      SMTO_ABORTIFHUNG, 5000, &length);
  return buffer;
}

std::string ClassOf(HWND window) {
  char buffer[256] = {};
  GetClassNameA(window, buffer, sizeof buffer);
  return buffer;
}

LRESULT Send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(window, message, wparam, lparam, SMTO_ABORTIFHUNG, 5000, &result);
  return static_cast<LRESULT>(result);
}

// Calls `found` every 50 ms until it gives a window, for at most `seconds`.
template <typename Find>
HWND WaitFor(Find found, double seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (HWND window = found(); window != nullptr) return window;
    Sleep(50);
  }
  return nullptr;
}

// The visible top-level dialog window of `process` with the caption `caption`.
HWND TopDialog(DWORD process, const std::string& caption) {
  struct Search {
    DWORD process;
    const std::string* caption;
    HWND found;
  } search{process, &caption, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner_process = 0;
        GetWindowThreadProcessId(window, &owner_process);
        if (owner_process != s->process || !IsWindowVisible(window) ||
            ClassOf(window) != "#32770" || Text(window) != *s->caption)
          return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(
      parent,
      [](HWND window, LPARAM data) -> BOOL {
        auto* list = reinterpret_cast<std::vector<HWND>*>(data);
        list->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  std::erase_if(children, [parent](HWND child) { return GetAncestor(child, GA_PARENT) != parent; });
  return children;
}

// Dialog units to pixels for the dialog font, "MS Sans Serif" at 8 points, from a dialog of the
// probe's own made with that font.
class Units {
 public:
  Units() {
    std::vector<WORD> t(64, 0);
    const DWORD style = DS_SETFONT | WS_POPUP;
    t[0] = LOWORD(style);
    t[1] = HIWORD(style);
    // No extended style, no items, at 0,0 and 10 x 10; no menu, the default class, no title;
    // then the font.
    t[7] = 10;
    t[8] = 10;
    t[12] = 8;
    const wchar_t font[] = L"MS Sans Serif";
    std::copy(std::begin(font), std::end(font), t.begin() + 13);
    dialog_ = CreateDialogIndirectParamW(
        GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  }
  ~Units() { DestroyWindow(dialog_); }
  // Place and size each converted on their own, as the dialog manager converts them.
  RECT Map(const DialogRect& r) const {
    RECT rect{r.x, r.y, r.width, r.height};
    MapDialogRect(dialog_, &rect);
    return RECT{rect.left, rect.top, rect.left + rect.right, rect.top + rect.bottom};
  }

 private:
  HWND dialog_;
};

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

RECT PlaceIn(HWND window, HWND parent) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool ClientIs(HWND window, const DialogRect& size, const Units& units, const std::string& name) {
  RECT client;
  GetClientRect(window, &client);
  const RECT expected = units.Map(size);
  return Expect(client.right == expected.right && client.bottom == expected.bottom,
                name + ": client area " + Show(client) + ", not " + Show(expected));
}

// What class and style bits a control of `kind` has.
bool KindMatches(const Control& control, HWND window) {
  const std::string type = ClassOf(window);
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  const LONG button = style & BS_TYPEMASK;
  switch (control.kind) {
    case ControlKind::kGroupBox:
      return type == "Button" && button == BS_GROUPBOX;
    case ControlKind::kLabel:
      return type == "Static" && (style & SS_TYPEMASK) == (control.left_aligned ? SS_LEFT : SS_RIGHT);
    case ControlKind::kTextField:
    case ControlKind::kNumberField:
      return type == "Edit" && (style & ES_NUMBER) == 0;
    case ControlKind::kButton:
      return type == "Button" && button == BS_PUSHBUTTON;
    case ControlKind::kDefaultButton:
      return type == "Button" && button == BS_DEFPUSHBUTTON;
    case ControlKind::kCheckBox:
      return type == "Button" && button == BS_AUTOCHECKBOX;
    case ControlKind::kRadioButton:
      return type == "Button" && button == BS_RADIOBUTTON;
    case ControlKind::kDropDownList:
      return type == "ComboBox" && (style & 3) == CBS_DROPDOWNLIST;
  }
  return false;
}

// Every control against its row of the table, and what it shows against the logic's state.
void CheckControls(HWND dialog, const zs::dialog::ExtractDialog& logic, const Units& units) {
  const std::vector<HWND> children = Children(dialog);
  const auto table = Controls();
  Expect(children.size() == table.size(), "the dialog has " + std::to_string(children.size()) +
                                              " controls, the table " +
                                              std::to_string(table.size()));
  for (size_t i = 0; i < children.size() && i < table.size(); ++i) {
    const Control& control = table[i];
    const HWND window = children[i];
    const std::string row = "row " + std::to_string(i) + " (" + std::string(control.text) + " " +
                            std::to_string(control.id) + ")";
    const int id = GetDlgCtrlID(window);
    Expect(control.id == zs::dialog::kNoId ? (id == -1 || id == 0xFFFF) : id == control.id,
           row + ": id " + std::to_string(id));
    Expect(KindMatches(control, window), row + ": class " + ClassOf(window) + ", style " +
                                             std::to_string(GetWindowLongA(window, GWL_STYLE)));
    // Of two radio buttons the checked one is the tab stop: the buttons keep that up themselves.
    const bool tab_stop = (GetWindowLongA(window, GWL_STYLE) & WS_TABSTOP) != 0;
    const bool expect_tab_stop = control.kind == ControlKind::kRadioButton
                                     ? logic.State(control.id).checked
                                     : control.id != zs::dialog::kNoId;
    Expect(tab_stop == expect_tab_stop, row + ": tab stop " + std::to_string(tab_stop));
    RECT place = PlaceIn(window, dialog);
    RECT expected = units.Map(control.rect);
    // A drop-down list's height in the template includes its open list.
    if (control.kind == ControlKind::kDropDownList) place.bottom = expected.bottom;
    Expect(EqualRect(&place, &expected), row + ": at " + Show(place) + ", not " + Show(expected));
    if (control.id == zs::dialog::kNoId) {
      Expect(Text(window) == control.text, row + ": text \"" + Text(window) + "\"");
      continue;
    }
    const zs::dialog::ControlState& state = logic.State(control.id);
    Expect((IsWindowEnabled(window) != 0) == state.enabled, row + ": enabled is wrong");
    switch (control.kind) {
      case ControlKind::kTextField:
      case ControlKind::kNumberField:
        Expect(Text(window) == state.text, row + ": holds \"" + Text(window) + "\", not \"" +
                                               state.text + "\"");
        break;
      case ControlKind::kCheckBox:
      case ControlKind::kRadioButton:
        Expect(Text(window) == control.text, row + ": text \"" + Text(window) + "\"");
        Expect((Send(window, BM_GETCHECK) == BST_CHECKED) == state.checked,
               row + ": check mark is wrong");
        break;
      case ControlKind::kDropDownList: {
        Expect(Send(window, CB_GETCOUNT) == static_cast<LRESULT>(zs::dialog::MonthNames().size()),
               row + ": not twelve months");
        Expect(Send(window, CB_GETCURSEL) == state.index, row + ": wrong month selected");
        break;
      }
      default:
        Expect(Text(window) == control.text, row + ": text \"" + Text(window) + "\"");
        break;
    }
  }
}

// The window as it is on the screen, as a 24-bit BMP file.
bool SavePicture(HWND window, const std::string& path) {
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  const DWORD row = static_cast<DWORD>((width * 3 + 3) & ~3);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + row * static_cast<DWORD>(height);
  bool ok = false;
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    ok = std::fwrite(&file, sizeof file, 1, out) == 1 &&
         std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
         std::fwrite(bits, row, static_cast<size_t>(height), out) == static_cast<size_t>(height);
    ok = std::fclose(out) == 0 && ok;
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

// The message box of `process` with `caption` owned by `owner`: its text, answered with OK.
std::optional<std::string> AnswerBox(DWORD process, const std::string& caption, HWND owner) {
  const HWND box = WaitFor([&] { return TopDialog(process, caption); }, 10);
  if (!Expect(box != nullptr, "no message box \"" + caption + "\"")) return std::nullopt;
  Expect(GetWindow(box, GW_OWNER) == owner, "message box \"" + caption + "\" has the wrong owner");
  std::string text;
  HWND ok = nullptr;
  for (HWND child : Children(box)) {
    const int id = GetDlgCtrlID(child);
    if (ClassOf(child) == "Static" && !Text(child).empty()) text = Text(child);
    if (ClassOf(child) == "Button" && (id == IDOK || id == IDCANCEL)) ok = child;
  }
  Expect(ok != nullptr, "message box \"" + caption + "\" has no OK button");
  if (ok != nullptr) PostMessageA(ok, BM_CLICK, 0, 0);
  Expect(WaitFor([&] { return IsWindow(box) ? nullptr : owner; }, 5) != nullptr,
         "message box \"" + caption + "\" stays after OK");
  return text;
}

// Presses the button from a thread of its own: the call returns when the press (the whole
// extraction) has been handled.
HANDLE PressAsync(HWND button) {
  return CreateThread(
      nullptr, 0,
      [](void* data) -> DWORD {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(static_cast<HWND>(data), BM_CLICK, 0, 0, SMTO_NORMAL, 30000, &result);
        return 0;
      },
      button, 0, nullptr);
}

bool Finished(HANDLE press, const std::string& what) {
  const bool done = WaitForSingleObject(press, 20000) == WAIT_OBJECT_0;
  CloseHandle(press);
  return Expect(done, what + " did not end");
}

void SetField(HWND dialog, zs::dialog::ExtractDialog& logic, ControlId id, const std::string& text) {
  SendMessageTimeoutA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                      SMTO_ABORTIFHUNG, 5000, nullptr);
  logic.State(id).text = text;
}

std::map<std::string, uintmax_t> ReportsIn(const std::filesystem::path& folder) {
  std::map<std::string, uintmax_t> reports;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "user.dat" && name != "squad.dat" && name != "score.dat")
      reports[name] = entry.file_size();
  }
  return reports;
}

uint32_t FirstScoreId(const std::filesystem::path& score_file) {
  uint8_t bytes[zs::kScoreRecordSize] = {};
  FILE* in = std::fopen(score_file.string().c_str(), "rb");
  if (in == nullptr) return 0;
  const bool read = std::fread(bytes, sizeof bytes, 1, in) == 1;
  std::fclose(in);
  return read ? zs::DecodeScoreRecord(bytes).ScoreID : 0;
}

// The program icon of the resources: one group, 128, holding a 32 x 32 and a 16 x 16 image.
void CheckIcon(const std::string& program) {
  HMODULE module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(128), RT_GROUP_ICON) : nullptr;
  const auto* group =
      found ? static_cast<const BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
  std::vector<int> sizes;
  // A group is a 6-byte header with the count at 4, then 14-byte entries starting with the size.
  if (group != nullptr) {
    for (int i = 0; i < group[4]; ++i) sizes.push_back(group[6 + 14 * i]);
  }
  Expect(sizes == std::vector<int>{32, 16}, "icon 128 is not one 32 x 32 and one 16 x 16 image");
  if (module != nullptr) FreeLibrary(module);
}

void Probe(DWORD process, const std::filesystem::path& zone, const std::filesystem::path& reference,
           const std::string& screenshot) {
  const Units units;
  const HWND dialog =
      WaitFor([&] { return TopDialog(process, std::string(zs::dialog::kDialogCaption)); }, 20);
  if (!Expect(dialog != nullptr, "the main dialog did not appear")) return;
  // The probe's own logic, in the reference folder, is told what the user does to the dialog.
  std::filesystem::current_path(reference);
  Recorder recorder;
  zs::SystemClock clock;
  zs::dialog::SystemDialogFiles files;
  zs::dialog::ExtractDialog logic(recorder, clock, files);

  ClientIs(dialog, zs::dialog::kDialogSize, units, "main dialog");
  Expect((GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0,
         "main dialog: not in the task bar");
  Expect((GetWindowLongA(dialog, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0,
         "main dialog: has a minimise or maximise box");
  CheckControls(dialog, logic, units);
  Sleep(300);
  Expect(SavePicture(dialog, screenshot), "cannot save " + screenshot);

  // The system menu's "About" command.
  PostMessageA(dialog, WM_SYSCOMMAND, 0x0010, 0);
  const HWND about =
      WaitFor([&] { return TopDialog(process, std::string(zs::dialog::kAboutCaption)); }, 5);
  if (Expect(about != nullptr, "the about box did not appear")) {
    ClientIs(about, zs::dialog::kAboutSize, units, "about box");
    bool text = false, icon = false;
    for (HWND child : Children(about)) {
      text = text || Text(child) == zs::dialog::kAboutText;
      icon = icon || (ClassOf(child) == "Static" && Send(child, STM_GETICON) != 0);
    }
    Expect(text, "about box: no \"" + std::string(zs::dialog::kAboutText) + "\"");
    Expect(icon, "about box: no icon");
    PostMessageA(GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
    Expect(WaitFor([&] { return IsWindow(about) ? nullptr : dialog; }, 5) != nullptr,
           "the about box stays after OK");
  }

  // "Extract ..." with the score ID the dialog starts with, which is refused.
  const HWND extract = GetDlgItem(dialog, zs::dialog::kExtract);
  HANDLE press = PressAsync(extract);
  logic.RunExtraction();
  if (Expect(recorder.messages.size() == 1, "the logic refuses the start's score ID")) {
    const std::string expected = recorder.messages[0];
    const std::string caption = expected.substr(0, expected.find('|'));
    const std::optional<std::string> text = AnswerBox(process, caption, dialog);
    Expect(text && expected.find("|" + *text + "|") != std::string::npos,
           "refusal: box says \"" + text.value_or("") + "\", the logic " + expected);
  }
  if (Finished(press, "the refused extraction")) {
    // The dialog gets its focus back as the box goes, which a busy machine may show late: with
    // the console tests running beside it under Wine, more than five seconds late.
    const HWND field = GetDlgItem(dialog, recorder.focused);
    const auto field_focused = [&]() -> HWND {
      GUITHREADINFO thread{};
      thread.cbSize = sizeof thread;
      GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread);
      return thread.hwndFocus == field ? field : nullptr;
    };
    HWND focused = WaitFor(field_focused, 10);
    if (focused == nullptr && GetForegroundWindow() != dialog) {
      // With no window manager, the X server may hand its input focus elsewhere as the box
      // goes, and Wine the activation with it (seen in CI, under load). The dialog keeps
      // the control it gave the focus to, and gives it back when activated, as by a click.
      SetForegroundWindow(dialog);
      focused = WaitFor(field_focused, 10);
    }
    if (focused == nullptr) {
      GUITHREADINFO thread{};
      thread.cbSize = sizeof thread;
      GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread);
      Fail("the refused field (" + std::to_string(recorder.focused) +
           ") does not have the focus; the dialog is " +
           (GetForegroundWindow() == dialog ? "" : "not ") + "in front, its thread's active " +
           "window is " + (thread.hwndActive == dialog ? "the dialog" : "another") +
           ", the focus on control " + std::to_string(GetDlgCtrlID(thread.hwndFocus)));
    }
  }

  // A missing squad database: the message box comes up over the progress window.
  const uint32_t score_id = FirstScoreId(zone / "score.dat");
  SetField(dialog, logic, zs::dialog::kScoreId, std::to_string(score_id));
  SetField(dialog, logic, zs::dialog::kSquadDatabase, "missing.dat");
  recorder.messages.clear();
  recorder.captions.clear();
  press = PressAsync(extract);
  logic.RunExtraction();
  if (Expect(recorder.messages.size() == 1 && !recorder.captions.empty(),
             "the logic reports the missing squad database")) {
    const HWND progress =
        WaitFor([&] { return TopDialog(process, recorder.captions.back()); }, 10);
    if (Expect(progress != nullptr, "no progress window \"" + recorder.captions.back() + "\"")) {
      ClientIs(progress, zs::dialog::kProgressSize, units, "progress window");
      Expect(!IsWindowEnabled(dialog), "the dialog takes input during the extraction");
      const HWND bar = GetDlgItem(progress, 1014);
      Expect(ClassOf(bar) == PROGRESS_CLASSA && Send(bar, PBM_GETRANGE, TRUE) == 0 &&
                 Send(bar, PBM_GETRANGE, FALSE) == 100,
             "progress window: no 0..100 bar 1014");
      const RECT place = PlaceIn(bar, progress);
      const RECT expected = units.Map(zs::dialog::kProgressBar);
      Expect(EqualRect(&place, &expected), "progress bar at " + Show(place));
      const std::string message = recorder.messages[0];
      const std::optional<std::string> text =
          AnswerBox(process, message.substr(0, message.find('|')), progress);
      Expect(text && message.find("|" + *text + "|") != std::string::npos,
             "missing file: box says \"" + text.value_or("") + "\", the logic " + message);
    }
  }
  if (Finished(press, "the extraction without squads")) {
    Expect(IsWindowEnabled(dialog), "the dialog stays disabled after the extraction");
    Expect(TopDialog(process, recorder.captions.back()) == nullptr,
           "the progress window stays after the extraction");
  }

  // A whole extraction, with the grouped pages too.
  SetField(dialog, logic, zs::dialog::kSquadDatabase, "squad.dat");
  SetField(dialog, logic, zs::dialog::kMinKills, "1");
  Send(GetDlgItem(dialog, zs::dialog::kHtmlGroup), BM_CLICK);
  logic.State(zs::dialog::kHtmlGroup).checked = true;
  recorder.messages.clear();
  press = PressAsync(extract);
  logic.RunExtraction();
  Expect(recorder.messages.empty(), "the logic's extraction reports a problem");
  if (Finished(press, "the whole extraction")) {
    const auto written = ReportsIn(zone);
    const auto expected = ReportsIn(reference);
    Expect(expected.size() > 3 && written == expected,
           "the dialog wrote " + std::to_string(written.size()) + " reports, the logic " +
               std::to_string(expected.size()));
  }

  PostMessageA(GetDlgItem(dialog, zs::dialog::kDone), BM_CLICK, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: rankmere-probe RANKMERE ZONE REFERENCE SCREENSHOT\n");
    return 2;
  }
  const std::filesystem::path zone = std::filesystem::absolute(argv[2]);
  const std::filesystem::path reference = std::filesystem::absolute(argv[3]);
  // The program goes with the probe, however the probe ends.
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION program{};
  std::string command = std::string("\"") + argv[1] + "\"";
  if (!CreateProcessA(argv[1], command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                      zone.string().c_str(), &startup, &program)) {
    std::fprintf(stderr, "rankmere-probe: cannot start %s\n", argv[1]);
    return 1;
  }
  AssignProcessToJobObject(job, program.hProcess);
  ResumeThread(program.hThread);
  WaitForInputIdle(program.hProcess, 10000);

  CheckIcon(argv[1]);
  Probe(program.dwProcessId, zone, reference, argv[4]);

  if (Expect(WaitForSingleObject(program.hProcess, 10000) == WAIT_OBJECT_0,
             "the program does not end on \"Done\"")) {
    DWORD status = 1;
    GetExitCodeProcess(program.hProcess, &status);
    Expect(status == 0, "the program ends with status " + std::to_string(status));
  } else {
    TerminateProcess(program.hProcess, 1);
  }
  CloseHandle(program.hThread);
  CloseHandle(program.hProcess);
  CloseHandle(job);
  std::printf("%s\n", failures == 0 ? "rankmere-probe: all checks passed" : "rankmere-probe: FAILED");
  return failures == 0 ? 0 : 1;
}
