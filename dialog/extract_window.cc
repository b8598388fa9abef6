#include "dialog/extract_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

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

}  // namespace

ExtractWindow::ExtractWindow(QWidget* parent)
    // A top-level window rather than a dialog window, so that the task bar shows it.
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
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
  // The keyboard's way to the menu, as to the system menu it stands in for.
  auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
  connect(shortcut, &QShortcut::activated, this,
          [this] { menu_.popup(mapToGlobal(QPoint(0, 0))); });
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
        connect(edit, &QLineEdit::textChanged, this,
                [this, id](const QString& value) { logic_->State(id).text = Bytes(value); });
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
  box.exec();
}

void ExtractWindow::OpenProgressWindow(std::string_view title) {
  CloseProgressWindow();
  progress_ = new ProgressWindow(this, title);
}

void ExtractWindow::CloseProgressWindow() {
  delete progress_;
  progress_ = nullptr;
}

std::optional<std::string> ExtractWindow::PickFile(const PickerRequest& request) {
  QFileDialog picker(this, Text(request.title));
  picker.setAcceptMode(QFileDialog::AcceptOpen);
  picker.setFileMode(QFileDialog::ExistingFile);
  picker.setNameFilters(Text(request.filter).split(QStringLiteral(";;")));
  picker.setDefaultSuffix(Text(request.default_suffix));
  picker.selectFile(Text(request.initial_name));
  if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return std::nullopt;
  return Bytes(picker.selectedFiles().first());
}

void ExtractWindow::FocusControl(ControlId id) {
  QWidget* widget = Widget(id);
  if (widget == nullptr) return;
  widget->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
}

}  // namespace zs::dialog
