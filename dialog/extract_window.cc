#include "dialog/extract_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QShortcut>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "dialog/about_box.h"
#include "dialog/dialog_units.h"
#include "dialog/program_icon.h"
#include "dialog/progress_window.h"

namespace zs::dialog {
namespace {

// Paths and names are the system's bytes; the table's own texts are ASCII.
QString Text(std::string_view text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Bytes(const QString& text) { return text.toLocal8Bit().toStdString(); }

// The program stores nothing between starts, but Qt's file picker keeps its last folder and its
// history in the settings file that every Qt program of the user shares: this program's go to a
// folder of its own, removed when it ends.
void StoreNoSettings() {
  static QTemporaryDir settings_folder;
  if (settings_folder.isValid())
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_folder.path());
}

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The run holds the dialog's thread and leaves the clicks and keys that come meanwhile queued
// until it ends; disabled controls alone would take them then, so whatever input reaches the
// dialog, during the run or queued until its end, is dropped. The progress window and the boxes
// over it are windows of their own and keep theirs.
class ExtractWindow::Busy : public QObject {
 public:
  explicit Busy(ExtractWindow& window) : window_(window), focus_(window.focusWidget()) {
    for (const auto& [id, widget] : window.widgets_) {
      enabled_.emplace_back(widget, widget->isEnabled());
      widget->setEnabled(false);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
  }

  ~Busy() override {
    QCoreApplication::processEvents();
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    for (const auto& [widget, enabled] : enabled_) widget->setEnabled(enabled);
    if (focus_ != nullptr && focus_->isEnabled()) focus_->setFocus(Qt::OtherFocusReason);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (!IsInput(event->type()) || !InDialog(object)) return false;
    event->accept();
    return true;
  }

 private:
  // The dialog, its controls and its shortcuts; not the windows it owns.
  bool InDialog(QObject* object) const {
    for (; object != nullptr; object = object->parent()) {
      if (object == &window_) return true;
      if (object->isWidgetType() && static_cast<QWidget*>(object)->isWindow()) return false;
    }
    return false;
  }

  ExtractWindow& window_;
  QPointer<QWidget> focus_;
  std::vector<std::pair<QWidget*, bool>> enabled_;
};

ExtractWindow::ExtractWindow(QWidget* parent)
    // A top-level window rather than a dialog window, so that the task bar shows it.
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  StoreNoSettings();
  WindowSystem& window_system = *this;
  logic_ = std::make_unique<ExtractDialog>(window_system, clock_, files_);
  setFont(DialogFont());
  setWindowTitle(Text(kDialogCaption));
  setWindowIcon(ProgramIcon());
  setFixedSize(DialogUnits(font()).Size(kDialogSize));
  BuildControls();
  ShowStates();

  menu_.addSeparator();
  QAction* about = menu_.addAction(Text(kAboutMenuItem));
  connect(about, &QAction::triggered, this, [this] { ShowAbout(); });
  // The keyboard's ways to the menu: the Menu key from any control, the text fields included,
  // and Alt+Space as to the system menu it stands in for, where the window manager leaves it.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::ALT | Qt::Key_Space)}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this] { PopUpMenu(); });
  }
}

ExtractWindow::~ExtractWindow() { CloseProgressWindow(); }

QWidget* ExtractWindow::Widget(ControlId id) const {
  const auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second;
}

void ExtractWindow::BuildControls() {
  const DialogUnits units(font());
  QWidget* previous = nullptr;
  for (const Control& control : Controls()) {
    const ControlId id = control.id;
    const QString text = Text(control.text);
    QWidget* widget = nullptr;
    switch (control.kind) {
      case ControlKind::kGroupBox: {
        auto* group = new QGroupBox(text, this);
        // The title sits on the frame's top line, where the template's controls expect it.
        group->setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
            "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
        widget = group;
        break;
      }
      case ControlKind::kLabel: {
        auto* label = new QLabel(text, this);
        label->setAlignment((control.left_aligned ? Qt::AlignLeft : Qt::AlignRight) |
                            Qt::AlignVCenter);
        widget = label;
        break;
      }
      case ControlKind::kTextField:
      case ControlKind::kNumberField: {
        auto* edit = new QLineEdit(this);
        // Showing a path whose name is not UTF-8 changes its bytes; only typing changes the
        // field's.
        connect(edit, &QLineEdit::textChanged, this, [this, id](const QString& value) {
          if (!showing_states_) logic_->State(id).text = Bytes(value);
        });
        widget = edit;
        break;
      }
      case ControlKind::kButton:
      case ControlKind::kDefaultButton: {
        auto* button = new QPushButton(text, this);
        if (control.kind == ControlKind::kDefaultButton) button->setDefault(true);
        connect(button, &QPushButton::clicked, this, [this, id] {
          if (id == kExtract) {
            logic_->RunExtraction();
          } else if (id == kDone) {
            done(0);
          } else {
            logic_->PickDatabaseFile(id);
          }
          ShowStates();
        });
        widget = button;
        break;
      }
      case ControlKind::kCheckBox: {
        auto* box = new QCheckBox(text, this);
        connect(box, &QCheckBox::toggled, this,
                [this, id](bool on) { logic_->State(id).checked = on; });
        widget = box;
        break;
      }
      case ControlKind::kRadioButton: {
        auto* radio = new QRadioButton(text, this);
        // The logic makes the two buttons one choice, as it does for the driver.
        radio->setAutoExclusive(false);
        connect(radio, &QRadioButton::clicked, this, [this, id] {
          id == kLast ? logic_->ClickLast() : logic_->ClickSince();
          ShowStates();
        });
        widget = radio;
        break;
      }
      case ControlKind::kDropDownList: {
        auto* list = new QComboBox(this);
        for (std::string_view month : MonthNames()) list->addItem(Text(month));
        connect(list, &QComboBox::currentIndexChanged, this,
                [this, id](int index) { logic_->State(id).index = index; });
        widget = list;
        break;
      }
    }
    QRect place = units.Rect(control.rect);
    // The template's height of a drop-down list includes its open list.
    if (control.kind == ControlKind::kDropDownList) place.setHeight(units.Y(14));
    widget->setGeometry(place);
    if (id == kNoId) continue;
    widgets_[id] = widget;
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

void ExtractWindow::ShowStates() {
  const QScopedValueRollback showing(showing_states_, true);
  for (const auto& [id, widget] : widgets_) {
    const ControlState& state = logic_->State(id);
    widget->setEnabled(state.enabled);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      const QString text = Text(state.text);
      if (edit->text() != text) edit->setText(text);
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
      list->setCurrentIndex(state.index);
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
      box->setChecked(state.checked);
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
      radio->setChecked(state.checked);
    }
  }
}

void ExtractWindow::ShowAbout() { AboutBox(this).exec(); }

void ExtractWindow::PopUpMenu() { menu_.popup(mapToGlobal(QPoint(0, 0))); }

void ExtractWindow::contextMenuEvent(QContextMenuEvent* event) { menu_.exec(event->globalPos()); }

void ExtractWindow::SetCaption(std::string_view caption) {
  if (progress_ != nullptr) progress_->SetCaption(caption);
}

void ExtractWindow::SetBar(int position) {
  if (progress_ != nullptr) progress_->SetBar(position);
}

void ExtractWindow::ShowMessage(std::string_view text, std::string_view caption,
                                MessageIcon icon) {
  QWidget* owner = progress_ != nullptr ? static_cast<QWidget*>(progress_) : this;
  QMessageBox box(icon == MessageIcon::kError ? QMessageBox::Critical : QMessageBox::Warning,
                  Text(caption), Text(text), QMessageBox::Ok, owner);
  // A box waits for the user, so the arrow, not the busy cursor, is over it.
  const bool busy = busy_ != nullptr;
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  if (busy) QApplication::restoreOverrideCursor();
}

void ExtractWindow::OpenProgressWindow(std::string_view title) {
  CloseProgressWindow();
  busy_ = std::make_unique<Busy>(*this);
  progress_ = new ProgressWindow(this, title);
}

void ExtractWindow::CloseProgressWindow() {
  delete progress_;
  progress_ = nullptr;
  busy_.reset();
}

std::optional<std::string> ExtractWindow::PickFile(const PickerRequest& request) {
  QFileDialog picker(this, Text(request.title));
  picker.setAcceptMode(QFileDialog::AcceptOpen);
  picker.setFileMode(QFileDialog::ExistingFile);
  picker.setNameFilters(Text(request.filter).split(QStringLiteral(";;")));
  picker.setDefaultSuffix(Text(request.default_suffix));
  // Qt names files in UTF-8 only; a folder named otherwise is shown through an alias.
  const std::string folder(request.folder);
  std::optional<FolderAlias> alias;
  if (Bytes(Text(folder)) != folder) alias.emplace(folder);
  if (!folder.empty()) picker.setDirectory(Text(alias ? alias->name() : folder));
  picker.selectFile(Text(request.initial_name));
  if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return std::nullopt;
  const std::string picked = Bytes(picker.selectedFiles().first());
  return alias ? alias->Resolve(picked) : picked;
}

void ExtractWindow::FocusControl(ControlId id) {
  QWidget* widget = Widget(id);
  if (widget == nullptr) return;
  widget->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
}

}  // namespace zs::dialog
