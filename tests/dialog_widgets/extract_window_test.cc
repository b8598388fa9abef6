/*
 * Drives the Qt extraction dialog as a user would, with key presses, clicks and posted events, and
 * checks its layout, its starting values, its message boxes and the files it writes. The fixture
 * moves into a temporary folder, starts a PopupWatcher on the application's events and then shows
 * an ExtractWindow; some tests open further dialogs of their own. Boxes and menus can run their
 * own event loops inside the call that opens them, so the watcher records each one and closes or
 * answers it from there. A test reads the watcher's records after the input returns, and clears
 * them first where earlier steps may have left some. A QApplication must exist before the fixture
 * is built.
 */
#include "dialog/extract_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "dialog/controls.h"
#include "dialog/dialog_units.h"
#include "dialog/progress_window.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"
#include "tools/zonegen/sample_zone.h"

// Readable failure messages for the Qt values the tests compare.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// googletest finds these overloads through the namespace of the argument's type, so they stand
// outside zs::dialog, in the global namespace like the Qt types.
void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << "x" << size.height(); }
void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.x() << "," << rect.y() << " ";
  PrintTo(rect.size(), out);
}

namespace zs::dialog {
namespace {

using testing::ReadFile;
using testing::ScopedCurrentDirectory;
using testing::TempDir;
using testing::WriteFile;

QString Q(std::string_view text) {
  // A string_view need not end in a null character, so its length is passed along.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// What a window opened over the dialog showed.
struct Popup {
  std::string kind;  // "message box", "menu" or "dialog"
  QString title;
  QString text;  // a message box's text
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList labels;         // texts of the labels of a dialog
  bool picture = false;       // a label of the dialog shows an image
  QStringList items;          // a menu's items, a separator as "-"
  bool modal_on_top = false;  // the active modal widget while its own event loop ran
};

// Records every modal window and popup menu that opens, and closes it from its own event loop,
// so that a box the test did not expect fails the test instead of waiting for a click forever.
// It also records the progress window's captions.
class PopupWatcher : public QObject {
 public:
  // A filter on the application object sees the events of all its objects before they do, so
  // windows need not be known in advance.
  PopupWatcher() { qApp->installEventFilter(this); }
  ~PopupWatcher() override { qApp->removeEventFilter(this); }

  std::vector<Popup> popups;
  QStringList captions;
  // Called with each caption of the progress window as it changes, while the extraction runs.
  std::function<void(const QString&)> on_caption;
  // Answers a modal dialog other than a message box from its own event loop, instead of closing
  // it.
  std::function<void(QDialog*)> answer;

 protected:
  // Returns false on all paths, so the watched window still gets its event.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (!object->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(object);
    if (!window->isWindow()) return false;
    // Taken out before the test for popups, so that the progress window is not recorded as one and
    // closed in the middle of a run.
    if (auto* progress = dynamic_cast<ProgressWindow*>(window)) {
      if (event->type() == QEvent::WindowTitleChange) {
        captions << progress->windowTitle();
        if (on_caption) on_caption(progress->windowTitle());
      }
      return false;
    }
    if (event->type() != QEvent::Show) return false;
    // A menu is a popup by its window type, a box by being modal. The extraction dialog, opened
    // with show(), is neither and stays open.
    if (window->windowType() != Qt::Popup && !window->isModal()) return false;
    // Described at once, since the window may be gone by the time the test looks at the record.
    popups.push_back(Describe(window));
    // An index and not a reference, because a further popup may make the vector move its elements.
    const size_t index = popups.size() - 1;
    // A timer of 0 ms fires when an event loop next runs, which for a modal box is its own.
    // Rejecting it right here would come before that loop has started. With the window as context,
    // the timer lapses if the window is destroyed first.
    QTimer::singleShot(0, window, [this, window, index] {
      popups[index].modal_on_top = QApplication::activeModalWidget() == window;
      auto* dialog = qobject_cast<QDialog*>(window);
      // Message boxes are rejected even while an answer is set, so an unexpected error box cannot
      // reach a handler meant for the picker.
      if (dialog != nullptr && answer && qobject_cast<QMessageBox*>(window) == nullptr) {
        answer(dialog);
      } else if (dialog != nullptr) {
        dialog->reject();
      } else {
        window->close();
      }
    });
    return false;
  }

 private:
  // Copies what the test needs from the window. The message box is tested for first, since it is a
  // dialog as well and would otherwise end up in the last branch, without its text and icon.
  static Popup Describe(QWidget* window) {
    Popup popup;
    popup.title = window->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
      popup.kind = "message box";
      popup.text = box->text();
      popup.icon = box->icon();
    } else if (auto* menu = qobject_cast<QMenu*>(window)) {
      popup.kind = "menu";
      for (QAction* action : menu->actions())
        popup.items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    } else {
      popup.kind = "dialog";
      for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) popup.labels << label->text();
        if (!label->pixmap().isNull()) popup.picture = true;
      }
    }
    return popup;
  }
};

std::string Kinds(const std::vector<Popup>& popups) {
  std::string kinds;
  for (const Popup& popup : popups) kinds += popup.kind + "; ";
  return kinds;
}

bool IsFocusable(ControlKind kind) {
  return kind != ControlKind::kGroupBox && kind != ControlKind::kLabel;
}

// Every test works in a folder of its own, where whatever the dialog writes lands.
class ExtractWindowTest : public ::testing::Test {
 protected:
  // Runs after all members are built, so the current folder and the watcher are in place before
  // the window appears.
  void SetUp() override { Show(window); }

  // The assertion ends only this function: after a failure the calling test goes on, already
  // marked as failed.
  static void Show(ExtractWindow& dialog) {
    dialog.show();
    dialog.activateWindow();
    // Key presses and focus checks depend on the window being active, which may take a few rounds
    // of the event loop.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }

  template <class W>
  static W* Get(ExtractWindow& dialog, ControlId id) {
    // The cast gives null for a widget of another class as well as for a null widget, so both end
    // in the exception. googletest reports that as a failure of the test, and callers can use the
    // result unchecked.
    auto* widget = qobject_cast<W*>(dialog.Widget(id));
    if (widget == nullptr)
      throw std::runtime_error("no such widget for control " + std::to_string(id));
    return widget;
  }
  QLineEdit* Edit(ControlId id) { return Get<QLineEdit>(window, id); }
  QRadioButton* Radio(ControlId id) { return Get<QRadioButton>(window, id); }

  // Sends real key presses after clearing, so the text passes through the field's input handling,
  // which setText would go around.
  static void Type(QLineEdit* edit, const char* text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }

  std::vector<std::string> FilesHere() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  // The order of these members matters: the folder exists before it is entered, and the watcher
  // listens before the window is built. They are destroyed in the reverse order, the window first.
  TempDir dir;
  ScopedCurrentDirectory cwd{dir.path()};
  PopupWatcher watcher;
  ExtractWindow window;
};

TEST_F(ExtractWindowTest, BuildsEveryControlOfTheTableInItsPlace) {
  const DialogUnits units(window.font());
  EXPECT_EQ(window.windowTitle(), "Subspace Rankmere v1.46");
  EXPECT_EQ(window.size(), units.Size(kDialogSize));
  // Equal limits mean that the user cannot resize the dialog.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());

  // Direct children only: compound widgets such as the drop-down list have inner widgets that are
  // no rows of the table.
  const QList<QWidget*> children = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (const Control& row : Controls()) {
    SCOPED_TRACE(::testing::Message() << "control " << row.id << " \"" << row.text << "\"");
    const QString text = Q(row.text);
    const QRect place = units.Rect(row.rect);
    // Rows without an id cannot be asked for by Widget, so they are searched for by place, kind
    // and text.
    if (row.id == kNoId) {
      const bool found = std::any_of(children.begin(), children.end(), [&](QWidget* child) {
        if (child->geometry() != place) return false;
        if (auto* group = qobject_cast<QGroupBox*>(child))
          return row.kind == ControlKind::kGroupBox && group->title() == text;
        auto* label = qobject_cast<QLabel*>(child);
        // The mask drops the vertical alignment, which the table says nothing about.
        return row.kind == ControlKind::kLabel && label != nullptr && label->text() == text &&
               (label->alignment() & Qt::AlignHorizontal_Mask) ==
                   (row.left_aligned ? Qt::AlignLeft : Qt::AlignRight);
      });
      EXPECT_TRUE(found);
      continue;
    }
    QWidget* widget = window.Widget(row.id);
    ASSERT_NE(widget, nullptr);
    switch (row.kind) {
      case ControlKind::kTextField:
      // A number field is a plain line edit too, so that wrong text can be typed and is refused
      // only when an extraction starts.
      case ControlKind::kNumberField:
        EXPECT_NE(qobject_cast<QLineEdit*>(widget), nullptr);
        break;
      case ControlKind::kButton:
      case ControlKind::kDefaultButton: {
        auto* button = qobject_cast<QPushButton*>(widget);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), text);
        EXPECT_EQ(button->isDefault(), row.kind == ControlKind::kDefaultButton);
        break;
      }
      case ControlKind::kCheckBox:
        ASSERT_NE(qobject_cast<QCheckBox*>(widget), nullptr);
        EXPECT_EQ(qobject_cast<QCheckBox*>(widget)->text(), text);
        break;
      case ControlKind::kRadioButton:
        ASSERT_NE(qobject_cast<QRadioButton*>(widget), nullptr);
        EXPECT_EQ(qobject_cast<QRadioButton*>(widget)->text(), text);
        break;
      case ControlKind::kDropDownList: {
        auto* list = qobject_cast<QComboBox*>(widget);
        ASSERT_NE(list, nullptr);
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
        EXPECT_EQ(items.join(' '), "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec");
        break;
      }
      case ControlKind::kGroupBox:
      case ControlKind::kLabel:
        // Rows of these kinds were dealt with above, where they have no id. One with an id gets
        // here and fails the test.
        ADD_FAILURE() << "a group box or label with an id";
        break;
    }
    if (row.kind == ControlKind::kDropDownList) {
      // The table gives the height with the list open; closed, it is as tall as the day field.
      const QRect day = units.Rect(ControlOf(kSinceDay).rect);
      EXPECT_EQ(widget->geometry(), QRect(place.topLeft(), QSize(place.width(), day.height())));
    } else {
      EXPECT_EQ(widget->geometry(), place);
    }
  }
}

// A few controls of each kind at the pixels worked out by hand from the table's dialog units, so
// that a fault the builder shares with DialogUnits (a rounding, a swapped axis, a wrong base
// unit), which the test above cannot see, shows. The dialog font, "Sans Serif" at 8 points, is
// DejaVu Sans at 11 pixels on the test machines: it sets "A".."Z" and "a".."z" in 353 pixels
// and is 13 pixels high, so the base width is (353 / 26 + 1) / 2 = (13 + 1) / 2 = 7 and the base
// height 13. A horizontal unit is then 7 / 4 pixel and a vertical one 13 / 8, halves rounded up.
TEST_F(ExtractWindowTest, PlacesControlsAtThePixelsWorkedOutByHand) {
  const QFontInfo font(window.font());
  // Another font has other widths and heights, and so other pixels. That is no fault of the
  // dialog.
  if (font.family() != QStringLiteral("DejaVu Sans"))
    GTEST_SKIP() << "the pixels are worked out for DejaVu Sans, not "
                 << font.family().toStdString();
  const QFontMetrics metrics(window.font());
  // Checked before the positions, so that a changed font shows as its own message and not as a
  // series of shifted rectangles.
  ASSERT_EQ(metrics.horizontalAdvance(
                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
            353)
      << "the font's widths changed: work the pixels out again";
  ASSERT_EQ(metrics.height(), 13) << "the font's height changed: work the pixels out again";

  // The dialog, {0, 0, 278, 327}: 278 × 7 / 4 = 486.5 → 487, 327 × 13 / 8 = 531.375 → 531.
  EXPECT_EQ(window.size(), QSize(487, 531));

  // The label "User Database: ", {17, 20, 52, 14}: x 17 × 7 / 4 = 29.75 → 30,
  // y 20 × 13 / 8 = 32.5 → 33, width 52 × 7 / 4 = 91, height 14 × 13 / 8 = 22.75 → 23.
  const QList<QLabel*> labels = window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  const auto label = std::find_if(labels.begin(), labels.end(), [](QLabel* l) {
    return l->text() == QStringLiteral("User Database: ");
  });
  ASSERT_NE(label, labels.end());
  EXPECT_EQ((*label)->geometry(), QRect(30, 33, 91, 23));

  // Its text field, {71, 20, 136, 14}: x 71 × 7 / 4 = 124.25 → 124, y 33 as above,
  // width 136 × 7 / 4 = 238, height 23 as above.
  EXPECT_EQ(Edit(kUserDatabase)->geometry(), QRect(124, 33, 238, 23));

  // The check box "Total Points" of the pilots, {22, 128, 53, 10}: x 22 × 7 / 4 = 38.5 → 39,
  // y 128 × 13 / 8 = 208, width 53 × 7 / 4 = 92.75 → 93, height 10 × 13 / 8 = 16.25 → 16.
  EXPECT_EQ(Get<QCheckBox>(window, kUserTotalPoints)->geometry(), QRect(39, 208, 93, 16));

  // The button "Extract ...", {69, 306, 50, 14}: x 69 × 7 / 4 = 120.75 → 121,
  // y 306 × 13 / 8 = 497.25 → 497, width 50 × 7 / 4 = 87.5 → 88, height 23 as above.
  EXPECT_EQ(Get<QPushButton>(window, kExtract)->geometry(), QRect(121, 497, 88, 23));

  // The month list, {146, 212, 34, 56}: x 146 × 7 / 4 = 255.5 → 256,
  // y 212 × 13 / 8 = 344.5 → 345, width 34 × 7 / 4 = 59.5 → 60; closed it is as high as the day
  // field beside it, 14 units: 23 (the 56 units, 91 pixels, are its height when open).
  EXPECT_EQ(Get<QComboBox>(window, kSinceMonth)->geometry(), QRect(256, 345, 60, 23));
}

TEST_F(ExtractWindowTest, StartsWithTheInitialValues) {
  const QDate today = QDate::currentDate();
  const struct {
    ControlId id;
    QString text;
  } fields[] = {
      {kUserDatabase, "user.dat"},
      {kSquadDatabase, "squad.dat"},
      {kScoreDatabase, "score.dat"},
      {kScoreId, "0"},
      {kTopX, "100"},
      {kMinKills, "50"},
      {kMinMembers, "5"},
      {kLastDays, "30"},
      {kSinceDay, "1"},
      {kSinceYear, QString::number(today.year())},
  };
  for (const auto& field : fields) EXPECT_EQ(Edit(field.id)->text(), field.text) << field.id;

  for (const Control& row : Controls()) {
    if (row.kind != ControlKind::kCheckBox) continue;
    // These two are the exceptions among the check boxes. All others start checked.
    const bool off_at_start = row.id == kHtml || row.id == kHtmlGroup;
    EXPECT_EQ(Get<QCheckBox>(window, row.id)->isChecked(), !off_at_start) << row.id;
  }
  // The list counts from 0 and QDate from 1, so July is month 7 but index 6.
  EXPECT_EQ(Get<QComboBox>(window, kSinceMonth)->currentIndex(), today.month() - 1);
  EXPECT_TRUE(Radio(kLast)->isChecked());
  EXPECT_FALSE(Radio(kSince)->isChecked());

  for (const Control& row : Controls()) {
    if (row.id == kNoId) continue;
    // "Last" is chosen at the start, so the three date fields of "Since" are disabled and all the
    // other controls with an id are enabled.
    const bool date_field = row.id == kSinceMonth || row.id == kSinceDay || row.id == kSinceYear;
    EXPECT_EQ(window.Widget(row.id)->isEnabled(), !date_field) << row.id;
  }
}

TEST_F(ExtractWindowTest, TabVisitsTheEnabledControlsInTheTableOrder) {
  // The second pass goes on with the same window. Once "Since" is chosen, the date fields take
  // part in the round and the field for the days drops out.
  for (const bool since : {false, true}) {
    SCOPED_TRACE(since ? "Since" : "Last");
    if (since) QTest::mouseClick(Radio(kSince), Qt::LeftButton);
    std::vector<ControlId> expected;
    // Collected after the click, because the click changes which controls are enabled. Both radio
    // buttons are expected as stops, whether checked or not.
    for (const Control& row : Controls())
      if (IsFocusable(row.kind) && window.Widget(row.id)->isEnabled()) expected.push_back(row.id);
    expected.push_back(expected.front());  // and round again

    window.Widget(expected.front())->setFocus(Qt::TabFocusReason);
    std::vector<ControlId> visited = {expected.front()};
    while (visited.size() < expected.size()) {
      QWidget* focus = window.focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, Qt::Key_Tab);
      const auto row = std::find_if(Controls().begin(), Controls().end(), [&](const Control& c) {
        return c.id != kNoId && window.Widget(c.id) == window.focusWidget();
      });
      // Focus on a widget outside the table is noted as kNoId, which then shows as a difference in
      // the comparison below.
      visited.push_back(row == Controls().end() ? kNoId : row->id);
    }
    EXPECT_EQ(visited, expected);
  }
}

TEST_F(ExtractWindowTest, PeriodButtonsSwitchTheFieldsAndKeepTheirValues) {
  QComboBox* month = Get<QComboBox>(window, kSinceMonth);
  QLineEdit* days = Edit(kLastDays);
  QLineEdit* day = Edit(kSinceDay);
  QLineEdit* year = Edit(kSinceYear);
  Type(days, "45");

  QTest::mouseClick(Radio(kSince), Qt::LeftButton);
  EXPECT_TRUE(Radio(kSince)->isChecked());
  EXPECT_FALSE(Radio(kLast)->isChecked());
  EXPECT_FALSE(days->isEnabled());
  EXPECT_TRUE(month->isEnabled());
  EXPECT_TRUE(day->isEnabled());
  EXPECT_TRUE(year->isEnabled());

  // Five months on, modulo 12, is a valid index that differs from the present one: 9 becomes 14 %
  // 12 = 2. A value that was reset would therefore show.
  const int other_month = (month->currentIndex() + 5) % 12;
  month->setCurrentIndex(other_month);
  Type(day, "17");
  Type(year, "2001");

  // Going back must only disable the date fields, not clear them, just as the 45 days have to
  // outlast the time their field was off.
  QTest::mouseClick(Radio(kLast), Qt::LeftButton);
  EXPECT_TRUE(Radio(kLast)->isChecked());
  EXPECT_FALSE(Radio(kSince)->isChecked());
  EXPECT_TRUE(days->isEnabled());
  EXPECT_FALSE(month->isEnabled());
  EXPECT_FALSE(day->isEnabled());
  EXPECT_FALSE(year->isEnabled());

  EXPECT_EQ(days->text(), "45");
  EXPECT_EQ(month->currentIndex(), other_month);
  EXPECT_EQ(day->text(), "17");
  EXPECT_EQ(year->text(), "2001");
}

TEST_F(ExtractWindowTest, EnterRunsAnExtractionWithTheTypedScoreId) {
  SampleZoneOptions options;
  options.pilots = 60;
  options.squads = 6;
  options.scores = 200;
  options.score_ids = 2;
  const SampleZone zone = MakeSampleZone(options);
  WriteFile(dir / "user.dat", zone.users);
  WriteFile(dir / "squad.dat", zone.squads);
  WriteFile(dir / "score.dat", zone.scores);
  // An ID that occurs in the generated scores is typed in, because the field starts with 0, which
  // is refused.
  const std::string score_id = std::to_string(zone.score_ids.back());

  QLineEdit* field = Edit(kScoreId);
  field->setFocus(Qt::TabFocusReason);
  Type(field, score_id.c_str());
  // Enter in a text field presses the default button. The checks follow directly, so the whole
  // extraction must have ended when the key press returns.
  QTest::keyClick(field, Qt::Key_Return);

  EXPECT_TRUE(watcher.popups.empty()) << Kinds(watcher.popups);
  EXPECT_EQ(window.progress_window(), nullptr);
  EXPECT_EQ(window.focusWidget(), field) << "the focus is back where the run left it";
  // Ends the test here if captions are missing, since the next lines index the list.
  ASSERT_GE(watcher.captions.size(), 3);
  EXPECT_EQ(watcher.captions[0], "Rankmere: Working ...");
  EXPECT_EQ(watcher.captions[1], "Rankmere: Loading Squads ...");
  EXPECT_EQ(watcher.captions[2], "Rankmere: Loading Pilots ...");

  // The line end is part of the search, so that ID 3 is not found in a report for 32.
  EXPECT_NE(ReadFile(dir / "TopPts.txt").find("ScoreID: \t" + score_id + "\r\n"),
            std::string::npos);
  EXPECT_NE(ReadFile(dir / "TopPts_Sq.txt").find("ScoreID: \t" + score_id + "\r\n"),
            std::string::npos);
  EXPECT_TRUE(testing::FileExists(dir / "Usage.txt"));
  for (const std::string& name : FilesHere())
    EXPECT_FALSE(name.ends_with(".html")) << name << ": only Plaintext is checked at start";
}

TEST_F(ExtractWindowTest, RefusedNumberIsExplainedAndGetsTheFocus) {
  // The first case types nothing and is refused for the initial 0. The last one needs a valid
  // score ID, so that the refusal can only concern TopX. "+3" shows that a sign is not accepted as
  // part of a number.
  const struct {
    const char* name;
    std::vector<std::pair<ControlId, const char*>> typed;
    QString message;
    ControlId focus;
  } cases[] = {
      {"ScoreID 0 at start", {}, "Please enter a whole number between 1 and 32767.", kScoreId},
      {"not a number", {{kScoreId, "+3"}}, "Please enter a whole number.", kScoreId},
      {"TopX out of range",
       {{kScoreId, "3"}, {kTopX, "1001"}},
       "Please enter a whole number between 1 and 1000.",
       kTopX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    watcher.popups.clear();
    // A new dialog for each case, since text typed for one would carry over into the next.
    ExtractWindow dialog;
    Show(dialog);
    for (const auto& [id, text] : c.typed) Type(Get<QLineEdit>(dialog, id), text);
    QWidget* elsewhere = dialog.Widget(kUserDatabase);
    // Focus starts on a field that is not at fault, so finding it on the refused field proves that
    // the dialog moved it.
    elsewhere->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(elsewhere, Qt::Key_Return);

    ASSERT_EQ(watcher.popups.size(), 1u) << Kinds(watcher.popups);
    const Popup& box = watcher.popups[0];
    EXPECT_EQ(box.kind, "message box");
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.title, "Rankmere");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_TRUE(box.modal_on_top);
    EXPECT_EQ(dialog.focusWidget(), dialog.Widget(c.focus));
    EXPECT_TRUE(watcher.captions.isEmpty()) << "no extraction starts";
    EXPECT_TRUE(dialog.isVisible());
  }
  // The folder was empty at the start and none of the refused runs may have written a report.
  EXPECT_TRUE(FilesHere().empty());
}

TEST_F(ExtractWindowTest, EscapeCloseBoxAndDoneEndTheDialog) {
  const struct {
    const char* name;
    std::function<void(ExtractWindow&)> act;
    int result;
  } cases[] = {
      {"Escape", [](ExtractWindow& w) { QTest::keyClick(w.Widget(kScoreId), Qt::Key_Escape); },
       QDialog::Rejected},
      {"close box", [](ExtractWindow& w) { w.close(); }, QDialog::Rejected},
      {"Done", [](ExtractWindow& w) { QTest::mouseClick(w.Widget(kDone), Qt::LeftButton); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExtractWindow dialog;
    Show(dialog);
    // QDialog::Rejected is 0, which is also the result of a new dialog. Starting from 42 shows
    // that closing really set the result.
    dialog.setResult(42);
    c.act(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), c.result);
  }
  // The watcher would have recorded a confirmation box as a popup.
  EXPECT_TRUE(watcher.popups.empty()) << "no confirmation is asked";
}

TEST_F(ExtractWindowTest, ContextMenuOpensTheAboutBox) {
  const struct {
    const char* name;
    std::function<void()> open;
  } routes[] = {
      {"right-click",
       [this] {
         const QPoint background(2, 2);
         QContextMenuEvent event(QContextMenuEvent::Mouse, background,
                                 window.mapToGlobal(background));
         // sendEvent delivers at once and does not take ownership, so the event can live on the
         // stack.
         QApplication::sendEvent(&window, &event);
       }},
      {"Alt+Space",
       [this] { QTest::keyClick(window.Widget(kScoreId), Qt::Key_Space, Qt::AltModifier); }},
      {"Menu key in a text field",
       [this] { QTest::keyClick(window.Widget(kScoreId), Qt::Key_Menu); }},
      {"Menu key on a check box",
       [this] {
         // The key must work from a control that is not a text field as well, so the focus is put
         // on one first.
         window.Widget(kUserWins)->setFocus(Qt::TabFocusReason);
         QTest::keyClick(window.Widget(kUserWins), Qt::Key_Menu);
       }},
  };
  for (const auto& route : routes) {
    SCOPED_TRACE(route.name);
    // The offscreen platform leaves a closed menu the active window; a window manager would not.
    Show(window);
    watcher.popups.clear();
    route.open();
    // Runs the watcher's timer, if it is still waiting, so that the menu is closed before the next
    // route begins.
    QCoreApplication::processEvents();
    ASSERT_EQ(watcher.popups.size(), 1u);
    EXPECT_EQ(watcher.popups[0].kind, "menu");
    EXPECT_EQ(watcher.popups[0].items, QStringList({"-", "&About Rankmere..."}));
  }

  watcher.popups.clear();
  const QList<QAction*> actions = window.context_menu().actions();
  ASSERT_FALSE(actions.isEmpty());
  // The watcher closes a menu without choosing from it, so the last item's action is triggered
  // directly. This returns once the watcher has closed the about box.
  actions.back()->trigger();
  ASSERT_EQ(watcher.popups.size(), 1u);
  const Popup& about = watcher.popups[0];
  EXPECT_EQ(about.kind, "dialog");
  EXPECT_EQ(about.title, "About Rankmere");
  EXPECT_TRUE(about.labels.contains("Rankmere Version 1.46"))
      << about.labels.join(", ").toStdString();
  EXPECT_TRUE(about.picture);
  EXPECT_TRUE(about.modal_on_top);
}


// What input posted to the dialog did: runs started, the state of a check box, whether the
// dialog is still open, and the windows that opened over it.
struct Effect {
  // Only runs that the posted input started are counted, not the one a test starts itself.
  int runs = 0;
  bool box_checked = false;
  bool visible = false;
  size_t popups = 0;
  bool operator==(const Effect&) const = default;
};

void PrintTo(const Effect& e, std::ostream* out) {
  *out << "runs " << e.runs << ", box " << e.box_checked << ", visible " << e.visible
       << ", popups " << e.popups;
}

// Posts a press and a release to be handled when an event loop next runs, where QTest::mouseClick
// would act at once. The queue takes over the events, hence the new. On release the button is no
// longer among those held down, so that set is empty.
void PostClick(QWidget* widget, Qt::MouseButton button) {
  const QPointF at = QRectF(widget->rect()).center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QCoreApplication::postEvent(
        widget, new QMouseEvent(type, at, widget->mapToGlobal(at), button,
                                type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                                Qt::NoModifier));
  }
}

TEST_F(ExtractWindowTest, InputDuringAnExtractionIsDroppedWhileTheDialogIsBusy) {
  SampleZoneOptions options;
  options.pilots = 20;
  options.squads = 3;
  options.scores = 40;
  options.score_ids = 1;
  const SampleZone zone = MakeSampleZone(options);
  WriteFile(dir / "user.dat", zone.users);
  WriteFile(dir / "squad.dat", zone.squads);
  WriteFile(dir / "score.dat", zone.scores);
  const std::string score_id = std::to_string(zone.score_ids.front());

  // Each acts when posted to an idle dialog, so that dropping it during a run is seen.
  const struct {
    const char* name;
    std::function<void(ExtractWindow&)> post;
  } inputs[] = {
      {"click on a check box",
       [](ExtractWindow& w) { PostClick(w.Widget(kUserTotalPoints), Qt::LeftButton); }},
      {"click on Extract", [](ExtractWindow& w) { PostClick(w.Widget(kExtract), Qt::LeftButton); }},
      {"Escape",
       [](ExtractWindow& w) {
         QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape,
                                                       Qt::NoModifier));
       }},
      {"right-click on the background",
       [](ExtractWindow& w) {
         const QPoint background(2, 2);
         QCoreApplication::postEvent(
             &w, new QContextMenuEvent(QContextMenuEvent::Mouse, background,
                                       w.mapToGlobal(background)));
       }},
  };
  // The state in which the input did nothing: no run, the check box still checked as at the start,
  // the dialog open and no popup.
  const Effect idle{0, true, true, 0};
  for (const auto& input : inputs) {
    // Each input is first posted to an idle dialog, where it must have an effect. Without that
    // pass, an input that does nothing at all would look as if it had been dropped.
    for (const bool during_run : {false, true}) {
      SCOPED_TRACE(std::string(input.name) + (during_run ? " during a run" : " when idle"));
      ExtractWindow dialog;
      Show(dialog);
      Type(Get<QLineEdit>(dialog, kScoreId), score_id.c_str());
      // Notes the states before the run, since the date fields are disabled from the start.
      // Enabling everything afterwards would be wrong.
      std::vector<std::pair<QWidget*, bool>> enabled;
      for (const Control& row : Controls()) {
        if (row.id == kNoId) continue;
        enabled.emplace_back(dialog.Widget(row.id), dialog.Widget(row.id)->isEnabled());
      }
      watcher.popups.clear();
      watcher.captions.clear();

      bool posted = false;
      if (during_run) {
        // Called from within the run, on the change of the progress window's title. That is how
        // the test gets to act while the extraction is busy.
        watcher.on_caption = [&](const QString& caption) {
          // Posts once only, at the first caption after the run has begun.
          if (posted || caption != "Rankmere: Loading Squads ...") return;
          posted = true;
          input.post(dialog);
          for (const auto& [widget, on] : enabled) EXPECT_FALSE(widget->isEnabled());
          const QCursor* cursor = QApplication::overrideCursor();
          EXPECT_TRUE(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
          // The progress window has to stay usable while the dialog's own controls are disabled.
          EXPECT_TRUE(dialog.progress_window() != nullptr && dialog.progress_window()->isEnabled());
        };
        QTest::mouseClick(dialog.Widget(kExtract), Qt::LeftButton);
        // The handler refers to local variables of this pass and must not be called after they are
        // gone.
        watcher.on_caption = nullptr;
        EXPECT_TRUE(posted);
      } else {
        input.post(dialog);
      }
      // Delivers what is still queued. An input that was merely put off until after the run takes
      // effect here and fails the comparison.
      QCoreApplication::processEvents();

      // Each run shows the "Working" caption once, and the run started by the test is taken off.
      // During a run a dropped click gives 1 - 1 = 0, while a click on Extract in an idle dialog
      // gives 1 - 0 = 1.
      const Effect effect{
          static_cast<int>(watcher.captions.count("Rankmere: Working ...")) - (during_run ? 1 : 0),
          Get<QCheckBox>(dialog, kUserTotalPoints)->isChecked(), dialog.isVisible(),
          watcher.popups.size()};
      if (during_run) {
        EXPECT_EQ(effect, idle) << Kinds(watcher.popups);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (const auto& [widget, on] : enabled) EXPECT_EQ(widget->isEnabled(), on);
      } else {
        EXPECT_NE(effect, idle);
      }
    }
  }
}

TEST_F(ExtractWindowTest, PickerStartsInTheFieldsFolderAndStoresNothing) {
  // The variable must be set and name an existing folder, which the end of the test searches. A
  // string cannot be made from a null pointer.
  const std::string config_home = std::getenv("XDG_CONFIG_HOME");
  const std::string utf8 = dir / "zone \xc3\xa9t\xc3\xa9";
  // The single byte 0xe9 is no valid UTF-8, so Qt cannot take this name over as ordinary text.
  const std::string latin1 = dir / "caf\xe9";
  const std::string elsewhere = dir / "elsewhere";
  for (const std::string& folder : {utf8, latin1, elsewhere}) {
    std::filesystem::create_directory(folder);
    WriteFile(folder + "/user.dat", "");
  }
  // The third case starts in one folder and expects another, so the field's path takes precedence.
  // The last two fall back to the current folder because the field names no existing file.
  const struct {
    const char* name;
    std::string current_folder;
    std::string field;
    std::string start;  // where the picker opens and the picked file is
  } cases[] = {
      {"the field's file, relative", utf8, "user.dat", utf8},
      {"the field's file in a folder not named in UTF-8", latin1, "user.dat", latin1},
      {"the field's file in another folder", elsewhere, latin1 + "/user.dat", latin1},
      {"no such file: the current folder", latin1, "missing.dat", latin1},
      {"a folder, not a file: the current folder", elsewhere, utf8, elsewhere},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Entered before the dialog opens, and anew for each case, because picking a file changes the
    // current folder.
    ScopedCurrentDirectory here(c.current_folder);
    ExtractWindow dialog;
    Show(dialog);
    // Set in the dialog's state and not typed, because key presses carry text and the path may
    // hold bytes that are not UTF-8.
    dialog.logic().State(kUserDatabase).text = c.field;
    watcher.popups.clear();
    bool answered = false;
    watcher.answer = [&](QDialog* shown) {
      auto* picker = qobject_cast<QFileDialog*>(shown);
      if (picker == nullptr) {
        ADD_FAILURE() << "not the picker: " << shown->windowTitle().toStdString();
        // Even an unexpected dialog has to be closed here, or its event loop would wait for ever.
        shown->reject();
        return;
      }
      answered = true;
      const std::string opened =
          QFile::encodeName(picker->directory().absolutePath()).toStdString();
      EXPECT_TRUE(std::filesystem::equivalent(opened, c.start)) << opened;
      picker->selectFile(QStringLiteral("user.dat"));
      shown->accept();  // QFileDialog::accept, which checks the file is there
    };
    QTest::mouseClick(dialog.Widget(kPickUserDatabase), Qt::LeftButton);
    watcher.answer = nullptr;

    EXPECT_TRUE(answered) << Kinds(watcher.popups);
    // The field must hold the folder's own bytes, also for the name that is not UTF-8, and not
    // some other spelling of the same folder.
    EXPECT_EQ(dialog.logic().State(kUserDatabase).text, c.start + "/user.dat");
    // Accepting a file makes its folder the current one: the third case goes from elsewhere to the
    // Latin-1 folder.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), c.start));
  }
  // Any entry at all counts as a failure, so a picker that remembers its last folder or its size
  // there is noticed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(config_home))
    ADD_FAILURE() << "stored: " << entry.path();
}

}  // namespace
}  // namespace zs::dialog
