#pragma once

#include <QDialog>

#include <memory>

#include "params/security_rules.h"
#include "screen/qt/control_binder.h"

namespace Ui {
class KMPPassword;
}

namespace velkor::ui {

// The password dialog KMPPassword: asks for the key of a security change of a model code 2
// controller. Above the other windows and not modal; the rules decide when it is shown, what its
// edit box holds and what is written when it closes.
class PasswordDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PasswordDialog(params::SecurityRules& rules, QWidget* parent = nullptr);
  ~PasswordDialog() override;

  // Shows what the rules changed since the last call, the dialog itself included.
  void refresh();

 signals:
  // The rules changed (a key was accepted or the dialog cancelled): the panel repaints and the
  // engine may have a write to send.
  void changed();

 public slots:
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void accept() override;

  std::unique_ptr<Ui::KMPPassword> m_ui;
  params::SecurityRules& m_rules;
  ControlBinder m_binder;
};

}  // namespace velkor::ui
