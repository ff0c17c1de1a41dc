#include "params/ui/parameter_panel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <string>

#include "params/security_rules.h"
#include "params/ui/password_dialog.h"
#include "ui_parameter_panel.h"

namespace velkor::ui {

namespace {

std::string nameOf(const QObject* object) {
  return object->objectName().toStdString();
}

}  // namespace

ParameterPanel::ParameterPanel(params::ParamEditor& editor, monitor::MonitorEngine& engine,
                               comm::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      m_ui(std::make_unique<Ui::ParaPL>()),
      m_editor(editor),
      m_engine(engine),
      m_dialogs(dialogs),
      m_binder(this) {
  m_ui->setupUi(this);
  // The controls that lie on the panel itself, over the rows of the boxes, stay above them.
  for (QWidget* w : {static_cast<QWidget*>(m_ui->ComWLb), static_cast<QWidget*>(m_ui->ComWrite),
                     static_cast<QWidget*>(m_ui->ATLb), static_cast<QWidget*>(m_ui->AT),
                     static_cast<QWidget*>(m_ui->SV), static_cast<QWidget*>(m_ui->ProgDisp)}) {
    w->raise();
  }
  m_binder.applyAll(m_editor.panel().states());
  m_editor.panel().takeTouched();
  m_password = new PasswordDialog(m_editor.security(), this);
  connect(m_password, &PasswordDialog::changed, this, [this] { finish({}); });
  connectControls();
  connectSecurityControls();
}

ParameterPanel::~ParameterPanel() = default;

void ParameterPanel::placeInto(QWidget* area) {
  QLayout* layout = area->layout();
  if (!layout) {
    layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(this);
  // An area that is the window's ParaPL is the panel as the window knows it: it is shown and
  // hidden as the panel, and the panel fills it.
  if (area->objectName() == objectName()) {
    setObjectName(objectName() + QStringLiteral("Content"));
    m_binder.forget();
    show();
  }
}

void ParameterPanel::connectControls() {
  for (QComboBox* combo : findChildren<QComboBox*>()) {
    // Turning the mouse wheel over a list while scrolling past it must not write to the
    // controller.
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(this);
    if (params::keyListIndex(nameOf(combo)) >= 0) continue;  // written only with their key
    // A list takes effect when it closes after a choice.
    connect(combo, &QComboBox::activated, this,
            [this, combo](int index) { finish(m_editor.commitListChoice(nameOf(combo), index)); });
  }
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
      finish(m_editor.commitEdit(nameOf(edit), edit->text().toStdString()));
    });
  }
  for (QPushButton* button : findChildren<QPushButton*>()) {
    const std::string name = nameOf(button);
    if (!params::restoreOrClearQuestion(name).empty()) {
      connect(button, &QPushButton::clicked, this, [this, name] {
        finish(m_editor.restoreOrClear(
            name, [this](std::string_view question) { return m_dialogs.askOkCancel(question); }));
      });
    } else {
      connect(button, &QPushButton::clicked, this,
              [this, name] { finish(m_editor.togglePanelBit(name)); });
    }
  }
  m_ui->PIDitemLb->installEventFilter(this);
}

void ParameterPanel::connectSecurityControls() {
  for (int item = 0; item <= params::kAllLockItem; ++item) {
    auto* button = m_ui->SLevel->findChild<QRadioButton*>(QStringLiteral("SLevel%1").arg(item));
    connect(button, &QRadioButton::clicked, this, [this, item] {
      m_editor.security().chooseLevel(item);
      refresh();
    });
  }
  for (QComboBox* list : {m_ui->Pass1, m_ui->Pass2, m_ui->Pass3}) {
    // The drop-down's own window tells when it opens and closes.
    list->view()->window()->installEventFilter(this);
    // A choice made with the keys on a closed list is a close-up of its own.
    connect(list, &QComboBox::activated, this, [this, list](int index) {
      if (m_openKeyLists.contains(list)) return;
      m_editor.security().keyListClosed(nameOf(list), index);
      finish({});
    });
  }
}

void ParameterPanel::keyListPopup(QComboBox* list, bool shown) {
  if (shown) {
    m_openKeyLists.insert(list);
    m_editor.security().keyListOpened();
    refresh();
    return;
  }
  // The choice lands after the drop-down has closed: read it once the click is handled.
  QTimer::singleShot(0, this, [this, list] {
    if (!m_openKeyLists.remove(list)) return;
    m_editor.security().keyListClosed(nameOf(list), list->currentIndex());
    finish({});
  });
}

bool ParameterPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
    for (QComboBox* list : {m_ui->Pass1, m_ui->Pass2, m_ui->Pass3}) {
      if (watched == list->view()->window() && watched != list->window()) {
        keyListPopup(list, event->type() == QEvent::Show);
      }
    }
  }
  if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched)) {
    event->ignore();
    return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick && watched == m_ui->PIDitemLb) {
    if (m_editor.canOpenPidGroups()) emit pidGroupsRequested();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ParameterPanel::finish(const params::WriteResult& result) {
  if (!result.errorMessage.empty()) {
    emit errorMessage(QString::fromUtf8(result.errorMessage.data(),
                                        static_cast<qsizetype>(result.errorMessage.size())));
  }
  // A loop at rest would not reach the next scheduling point by itself.
  m_engine.restart();
  refresh();
}

void ParameterPanel::refresh() {
  m_binder.applyChanged(m_editor.panel().states());
  m_password->refresh();
  params::MenuDecisions& menus = m_editor.state().Menus;
  if (menus.Upload) emit uploadMenuEnabled(*menus.Upload);
  if (menus.RampSoakProgram) emit rampSoakMenuEnabled(*menus.RampSoakProgram);
  menus = {};
}

void ParameterPanel::pollReply(int slot, monitor::Kind kind, std::span<const int> words) {
  m_editor.pollReply(slot, kind, words);
  refresh();
}

void ParameterPanel::slotIdentified(int slot) {
  if (slot == m_engine.state().SelectedSlot) m_editor.arrange();
  refresh();
}

void ParameterPanel::selectionChanged() {
  m_editor.security().selectionChanged();
  if (m_engine.state().hasSelection()) m_editor.arrange();
  refresh();
}

void ParameterPanel::panelFromStatus() {
  m_editor.panelFromStatus();
  refresh();
}

void ParameterPanel::showFactoryControls(bool shown) {
  m_editor.showFactoryControls(shown);
  refresh();
}

void ParameterPanel::reset() {
  m_editor.reset();
  refresh();
}

}  // namespace velkor::ui
