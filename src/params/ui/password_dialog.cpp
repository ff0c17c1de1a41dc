/*
 * Shows a stay-on-top, non-modal key dialog whose control states all come from SecurityRules
 * through a ControlBinder. Each edit of the text goes to the rules and is followed by a repaint.
 * Enter or PASS tries to accept, while Cancel, Escape or a close cancels. Each settled outcome
 * repaints and emits changed() for the owner.
 */
#include "params/ui/password_dialog.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "ui_password_dialog.h"

namespace velkor::ui {

PasswordDialog::PasswordDialog(params::SecurityRules& rules, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::KMPPassword>()),
      m_rules(rules),
      m_binder(this) {
  m_ui->setupUi(this);
  setModal(false);
  // The first paint applies every state, and take() on the same states follows before any
  // refresh(). The later applyChanged calls then work from that point on.
  m_binder.applyAll(m_rules.dialog());
  m_rules.dialog().take();

  connect(m_ui->PassEdit1, &QLineEdit::textEdited, this, [this](const QString& text) {
    m_rules.passwordChanged(text.toStdString());
    refresh();
  });
  connect(m_ui->PassEdit1, &QLineEdit::returnPressed, this, &PasswordDialog::accept);
  connect(m_ui->PassBt, &QPushButton::clicked, this, &PasswordDialog::accept);
  connect(m_ui->CancelBt, &QPushButton::clicked, this, &PasswordDialog::reject);
}

PasswordDialog::~PasswordDialog() = default;

void PasswordDialog::refresh() {
  m_binder.applyChanged(m_rules.dialog());
}

void PasswordDialog::accept() {
  // A key of fewer than four digits is refused: the dialog stays as it is.
  if (!m_rules.acceptPassword()) return;
  refresh();
  emit changed();
}

void PasswordDialog::reject() {
  // Escape, "Cancel" and the title bar's close all cancel.
  m_rules.cancelPassword();
  refresh();
  emit changed();
}

void PasswordDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  raise();
  activateWindow();
  m_ui->PassEdit1->setFocus();
}

void PasswordDialog::closeEvent(QCloseEvent* event) {
  // Cancels only while the rules still count the dialog as open, so a close after an accepted key
  // does not cancel it again. The close itself is always accepted.
  if (m_rules.dialogOpen()) reject();
  event->accept();
}

}  // namespace velkor::ui
