/*
 * Mirrors the PidGroups control states in a stay-on-top, non-modal window and hands the user's
 * entries back to the rules. Enter in any line edit commits that edit's text, keyed by its
 * objectName, and the PID set list chooses a set by index. Each result passes through finish(),
 * which reports any error text, restarts the engine and repaints changed states. The engine
 * forwarders update the rules and repaint in the same way, whether or not the window is shown.
 */
#include "params/ui/pid_group_window.h"

#include <QComboBox>
#include <QLineEdit>

#include <string>

#include "ui_pid_group_window.h"

namespace velkor::ui {

PidGroupWindow::PidGroupWindow(params::PidGroups& groups, monitor::MonitorEngine& engine,
                               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::PidGroup>()),
      m_groups(groups),
      m_engine(engine),
      m_binder(this) {
  m_ui->setupUi(this);
  m_binder.applyAll(m_groups.states());
  m_groups.states().take();

  // Every QLineEdit in the form gets the connection, and the rules learn which one was edited only
  // from its objectName. A renamed edit box therefore reaches the rules under its new name.
  for (QLineEdit* box : findChildren<QLineEdit*>()) {
    connect(box, &QLineEdit::returnPressed, this, [this, box] {
      finish(m_groups.commitPidValue(box->objectName().toStdString(), box->text().toStdString()));
    });
  }
  connect(m_ui->PidItemCB, &QComboBox::activated, this,
          [this](int index) { finish(m_groups.choosePidSet(index)); });
}

PidGroupWindow::~PidGroupWindow() = default;

void PidGroupWindow::open() {
  // Nothing is shown when the rules refuse, so the window stays hidden and unchanged.
  if (!m_groups.canOpen()) return;
  show();
  raise();
  activateWindow();
}

void PidGroupWindow::finish(const params::WriteResult& result) {
  // An empty message means there is nothing to report. The explicit length keeps the conversion to
  // exactly the bytes of the view.
  if (!result.errorMessage.empty()) {
    emit errorMessage(QString::fromUtf8(result.errorMessage.data(),
                                        static_cast<qsizetype>(result.errorMessage.size())));
  }
  // A loop at rest would not reach the next scheduling point by itself.
  m_engine.restart();
  refresh();
}

void PidGroupWindow::refresh() {
  m_binder.applyChanged(m_groups.states());
}

void PidGroupWindow::pollReply(int slot, monitor::Kind kind, std::span<const int> words) {
  m_groups.pollReply(slot, kind, words);
  refresh();
}

void PidGroupWindow::selectionChanged() {
  m_groups.selectionChanged();
  refresh();
}

void PidGroupWindow::slotIdentified(int slot) {
  m_groups.slotIdentified(slot);
  refresh();
}

void PidGroupWindow::slotChanged() {
  m_groups.slotChanged();
  refresh();
}

}  // namespace velkor::ui
