#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DISPUPDATE;
}

namespace velkor::app {

// The user message window shown while a device's protocol changes and after an automatic
// synchronisation; the main window's timer closes it.
class UserMessageWindow : public QDialog {
  Q_OBJECT

 public:
  explicit UserMessageWindow(QWidget* parent = nullptr);
  ~UserMessageWindow() override;

  // Puts the texts of the mode in place; returns the time after which the window is closed
  // (0: it waits for its OK button).
  int prepare(int mode);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::DISPUPDATE> m_ui;
};

}  // namespace velkor::app
