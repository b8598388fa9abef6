// rankmere-run [NAME=VALUE ...]: the dialog program without its window, for scripts, tests and
// benchmarks. It starts the main dialog's logic in the current directory, sets each named control
// as a user would, presses "Extract ..." once and prints every progress caption and message box,
// one line each, answering every box with OK.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "dialog/controls.h"
#include "dialog/extract_dialog.h"
#include "dialog/platform.h"

namespace {

using zs::dialog::Control;
using zs::dialog::ControlKind;
using zs::dialog::ExtractDialog;

class PrintingWindowSystem : public zs::dialog::WindowSystem {
 public:
  void SetCaption(std::string_view caption) override { Line("caption\t", caption); }
  void SetBar(int) override {}
  void ShowMessage(std::string_view text, std::string_view caption,
                   zs::MessageIcon icon) override {
    std::string fields = icon == zs::MessageIcon::kError ? "error\t" : "warning\t";
    fields.append(caption).append("\t").append(text);
    Line("message\t", fields);
  }
  void OpenProgressWindow(std::string_view title) override { Line("caption\t", title); }
  void CloseProgressWindow() override {}
  std::optional<std::string> PickFile(const zs::dialog::PickerRequest&) override {
    return std::nullopt;
  }
  void FocusControl(zs::dialog::ControlId) override {}

 private:
  static void Line(std::string_view kind, std::string_view text) {
    std::string line(kind);
    line.append(text).append("\n");
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
};

// Sets the control named in `argument` as the user would; false with a reason when it is no
// NAME=VALUE the driver knows.
bool Apply(ExtractDialog& dialog, std::string_view argument, std::string& reason) {
  const size_t equals = argument.find('=');
  if (equals == std::string_view::npos) {
    reason = "not NAME=VALUE";
    return false;
  }
  const std::string_view name = argument.substr(0, equals);
  const std::string_view value = argument.substr(equals + 1);
  if (name == "UseSinceDate") {
    if (value != "0" && value != "1") {
      reason = "UseSinceDate takes 0 or 1";
      return false;
    }
    value == "1" ? dialog.ClickSince() : dialog.ClickLast();
    return true;
  }
  const Control* control = zs::dialog::ControlNamed(name);
  if (control == nullptr) {
    reason = "unknown name";
    return false;
  }
  switch (control->kind) {
    case ControlKind::kTextField:
    case ControlKind::kNumberField:
      dialog.State(control->id).text = std::string(value);
      return true;
    case ControlKind::kCheckBox:
      if (value != "0" && value != "1") {
        reason = "a check box takes 0 or 1";
        return false;
      }
      dialog.State(control->id).checked = value == "1";
      return true;
    case ControlKind::kDropDownList: {
      const zs::dialog::WholeNumber index = zs::dialog::ParseWholeNumber(value);
      if (value.empty() || value.find(' ') != std::string_view::npos || !index.valid ||
          index.value >= zs::dialog::MonthNames().size()) {
        reason = "SinceMonth takes 0 to 11";
        return false;
      }
      dialog.State(control->id).index = static_cast<int>(index.value);
      return true;
    }
    case ControlKind::kGroupBox:
    case ControlKind::kLabel:
    case ControlKind::kButton:
    case ControlKind::kDefaultButton:
    case ControlKind::kRadioButton:
      break;
  }
  reason = "unknown name";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  PrintingWindowSystem window_system;
  zs::SystemClock clock;
  zs::dialog::SystemDialogFiles files;
  ExtractDialog dialog(window_system, clock, files);
  for (int i = 1; i < argc; ++i) {
    std::string reason;
    if (!Apply(dialog, argv[i], reason)) {
      std::fprintf(stderr, "rankmere-run: %s: %s\nusage: rankmere-run [NAME=VALUE ...]\n", argv[i],
                   reason.c_str());
      return 2;
    }
  }
  dialog.RunExtraction();
  return std::fflush(stdout) == 0 ? 0 : 1;
}
