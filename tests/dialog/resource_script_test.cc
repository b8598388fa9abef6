// The Windows front end's resource script against the control table: the main dialog's template
// must hold every row of the table, in its order, with its id, kind, text and place, and the
// about box and progress window templates their captions, sizes and controls.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/controls.h"

namespace zs::dialog {
namespace {

// One statement of a dialog template: the keyword and its comma-separated operands, with the
// quotes taken off texts.
struct Statement {
  std::string keyword;
  std::vector<std::string> operands;
};

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// A text operand loses its quotes and keeps its blanks; "" inside it is one quote.
std::string Operand(const std::string& raw) {
  const std::string text = Trim(raw);
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return text;
  std::string unquoted;
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    unquoted += text[i];
    if (text[i] == '"') ++i;
  }
  return unquoted;
}

Statement ParseStatement(const std::string& line) {
  Statement statement;
  const std::string text = Trim(line);
  const size_t space = text.find(' ');
  statement.keyword = text.substr(0, space);
  std::string operand;
  bool quoted = false;
  for (size_t i = space == std::string::npos ? text.size() : space + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      statement.operands.push_back(Operand(operand));
      operand.clear();
    } else {
      operand += c;
    }
  }
  statement.operands.push_back(Operand(operand));
  return statement;
}

struct Template {
  std::vector<std::string> header;  // the DIALOGEX line and what follows it up to BEGIN
  std::vector<Statement> controls;
};

// The dialog templates of the script by name; comments and preprocessor lines are skipped.
std::map<std::string, Template> ReadTemplates() {
  std::ifstream in(ZS_RESOURCE_SCRIPT);
  EXPECT_TRUE(in) << ZS_RESOURCE_SCRIPT;
  std::map<std::string, Template> templates;
  Template* current = nullptr;
  bool body = false;
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line.starts_with("//") || line.starts_with("#")) continue;
    if (line.find(" DIALOGEX ") != std::string::npos) {
      current = &templates[line.substr(0, line.find(' '))];
      current->header.push_back(line);
      body = false;
    } else if (current != nullptr && line == "BEGIN") {
      body = true;
    } else if (current != nullptr && line == "END") {
      current = nullptr;
    } else if (current != nullptr) {
      body ? current->controls.push_back(ParseStatement(line)) : current->header.push_back(line);
    }
  }
  return templates;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

std::string Place(const DialogRect& r) {
  return std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
         ", " + std::to_string(r.height);
}

std::vector<std::string> Header(std::string_view name, const DialogRect& size,
                                std::string_view caption) {
  std::string line(name);
  line.append(" DIALOGEX ").append(Place(size));
  return {line, Quoted(caption), "8, \"MS Sans Serif\""};
}

// The DIALOGEX line, the caption and the font of a template.
std::vector<std::string> HeaderOf(const Template& t) {
  std::vector<std::string> header(3);
  for (const std::string& line : t.header) {
    if (line.find(" DIALOGEX ") != std::string::npos) header[0] = line;
    if (line.starts_with("CAPTION ")) header[1] = line.substr(8);
    if (line.starts_with("FONT ")) header[2] = line.substr(5);
  }
  return header;
}

std::string Join(const std::vector<std::string>& operands, size_t from, size_t count) {
  std::string joined;
  for (size_t i = from; i < from + count && i < operands.size(); ++i) {
    if (!joined.empty()) joined.append(", ");
    joined.append(operands[i]);
  }
  return joined;
}

bool HasStyle(const std::string& styles, const std::string& style) {
  std::istringstream words(styles);
  std::string word;
  while (words >> word) {
    if (word == style) return true;
  }
  return false;
}

// The statement the template must give a row: keyword, text, id, place and the style words that
// make its kind.
struct Expected {
  std::string keyword;
  std::string text;
  std::vector<std::string> styles;
};

Expected ExpectedFor(const Control& control) {
  switch (control.kind) {
    case ControlKind::kGroupBox:
      return {"GROUPBOX", std::string(control.text), {}};
    case ControlKind::kLabel:
      return {control.left_aligned ? "LTEXT" : "RTEXT", std::string(control.text), {}};
    case ControlKind::kTextField:
    case ControlKind::kNumberField:
      // Any text can be typed; a number is checked when it is read. Paths scroll.
      return {"EDITTEXT", "", {"ES_AUTOHSCROLL"}};
    case ControlKind::kButton:
      return {"PUSHBUTTON", std::string(control.text), {}};
    case ControlKind::kDefaultButton:
      return {"DEFPUSHBUTTON", std::string(control.text), {}};
    case ControlKind::kCheckBox:
      return {"CONTROL", std::string(control.text), {"BS_AUTOCHECKBOX", "WS_TABSTOP"}};
    case ControlKind::kRadioButton:
      return {"CONTROL", std::string(control.text), {"BS_RADIOBUTTON", "WS_TABSTOP"}};
    case ControlKind::kDropDownList:
      return {"COMBOBOX", "", {"CBS_DROPDOWNLIST", "WS_TABSTOP"}};
  }
  return {};
}

TEST(ResourceScriptTest, MainDialogHoldsTheControlTableRowByRow) {
  const std::map<std::string, Template> templates = ReadTemplates();
  ASSERT_TRUE(templates.contains("IDD_RANKMERE"));
  const Template& dialog = templates.at("IDD_RANKMERE");
  EXPECT_EQ(HeaderOf(dialog), Header("IDD_RANKMERE", kDialogSize, kDialogCaption));
  ASSERT_EQ(dialog.controls.size(), Controls().size());
  for (size_t i = 0; i < Controls().size(); ++i) {
    const Control& control = Controls()[i];
    const Statement& s = dialog.controls[i];
    const Expected expected = ExpectedFor(control);
    SCOPED_TRACE("row " + std::to_string(i) + ": " + expected.keyword + " " +
                 std::string(control.text) + " " + std::to_string(control.id));
    ASSERT_EQ(s.keyword, expected.keyword);
    // EDITTEXT and COMBOBOX have no text; CONTROL names its class after the id.
    const bool texted = expected.keyword != "EDITTEXT" && expected.keyword != "COMBOBOX";
    const std::vector<std::string>& o = s.operands;
    const size_t at = texted ? 1 : 0;
    ASSERT_GT(o.size(), at + 4);
    if (texted) {
      EXPECT_EQ(o[0], expected.text);
    }
    EXPECT_EQ(o[at], control.id == kNoId ? "IDC_STATIC" : std::to_string(control.id));
    const bool control_statement = expected.keyword == "CONTROL";
    if (control_statement) {
      ASSERT_GE(o.size(), 8u);
      EXPECT_EQ(o[2], "Button");
    }
    const size_t place = control_statement ? 4 : at + 1;
    EXPECT_EQ(Join(o, place, 4), Place(control.rect));
    const std::string styles = control_statement ? o[3] : (o.size() > place + 4 ? o[place + 4] : "");
    for (const std::string& style : expected.styles) {
      EXPECT_TRUE(HasStyle(styles, style)) << "no " << style << " in " << styles;
    }
    EXPECT_FALSE(HasStyle(styles, "ES_NUMBER"));
  }
}

TEST(ResourceScriptTest, AboutBoxAndProgressWindowAreThoseOfTheDialogsTexts) {
  const std::map<std::string, Template> templates = ReadTemplates();
  ASSERT_TRUE(templates.contains("IDD_ABOUTBOX"));
  ASSERT_TRUE(templates.contains("IDD_PROGRESS"));
  const Template& about = templates.at("IDD_ABOUTBOX");
  EXPECT_EQ(HeaderOf(about), Header("IDD_ABOUTBOX", kAboutSize, kAboutCaption));
  ASSERT_EQ(about.controls.size(), 3u);
  EXPECT_EQ(about.controls[0].keyword, "ICON");
  EXPECT_EQ(about.controls[0].operands[0], "IDI_RANKMERE");
  EXPECT_EQ(Join(about.controls[0].operands, 2, 4), Place(kAboutIcon));
  EXPECT_EQ(about.controls[1].keyword, "LTEXT");
  EXPECT_EQ(about.controls[1].operands[0], kAboutText);
  EXPECT_EQ(Join(about.controls[1].operands, 2, 4), Place(kAboutTextRect));
  EXPECT_EQ(about.controls[2].keyword, "DEFPUSHBUTTON");
  EXPECT_EQ(about.controls[2].operands[1], "IDOK");
  EXPECT_EQ(Join(about.controls[2].operands, 2, 4), Place(kAboutOk));

  const Template& progress = templates.at("IDD_PROGRESS");
  EXPECT_EQ(HeaderOf(progress), Header("IDD_PROGRESS", kProgressSize, kProgressCaption));
  ASSERT_EQ(progress.controls.size(), 1u);
  const std::vector<std::string>& bar = progress.controls[0].operands;
  ASSERT_EQ(bar.size(), 8u);
  EXPECT_EQ(bar[1], "IDC_PROGRESS_BAR");
  EXPECT_EQ(bar[2], "msctls_progress32");
  EXPECT_EQ(Join(bar, 4, 4), Place(kProgressBar));
}

}  // namespace
}  // namespace zs::dialog
