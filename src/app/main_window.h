#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>

#include "app/shell.h"
#include "comm/clock.h"
#include "comm/device_facts.h"
#include "comm/dialogs.h"
#include "comm/serial_port.h"
#include "portsetup/ui/protocol_dialog.h"
#include "traffic/transaction_tap.h"

namespace Ui {
class MainForm;
}
class QTimer;

namespace velkor::app {

class UserMessageWindow;

// The main window: the picture of the controller family, the tool bar and the menu from which
// the port settings, the monitor, the recorder and the About box are opened.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(Shell& shell, comm::Dialogs& dialogs, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The monitor window the monitor command shows.
  void setMonitorWindow(QWidget* monitor) { m_monitor = monitor; }
  // The device each COM number opens, for the settings dialog, and what the system says of a
  // device (its stable name, whether it opens) for the tool tips of its COM buttons.
  void setDeviceNames(std::function<std::string(int)> deviceOfCom,
                      comm::DeviceInspector inspect = {}) {
    m_deviceOfCom = std::move(deviceOfCom);
    m_inspectDevice = std::move(inspect);
  }
  // The recorder comes with its own window; until it is installed its menu entry and tool
  // button stay disabled.
  void setRecorderCommand(std::function<void()> command);
  // The port setup dialog's own port, for the device search and the protocol change; until it
  // is given, "SET Modelue COM" and "Auto Detect" stay disabled.
  void setPortSetupLine(comm::SerialPort* port, const comm::Clock* clock);
  // Where the search's and the protocol change's transactions are recorded.
  void setPortSetupTraffic(traffic::TransactionTap* tap) { m_setupTraffic = tap; }
  // That port as the dialog takes it, with the owner word and the user message window.
  ui::PortSetupLine portSetupLine();

  UserMessageWindow& userMessageWindow() { return *m_userMessage; }
  // Scales the window's contents for a height against the design height of 658.
  void applyScale(int height);
  double scale() const { return m_scale; }

  // The commands; each one that needs the line first asks the port-owner rule.
  void pcPortSettings();
  void deviceProtocolSetting();
  void showMonitor();
  void showRecorder();
  void showAbout();
  // Shows the user message window in a mode until the timer closes it.
  void showUserMessage(int mode);

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool refused(comm::LineCommand command);
  void openSettingsDialog(ProtocolDialogMode mode);
  void activated();
  void timer1Fired();

  std::unique_ptr<Ui::MainForm> m_ui;
  Shell& m_shell;
  comm::Dialogs& m_dialogs;
  QWidget* m_monitor = nullptr;
  std::unique_ptr<UserMessageWindow> m_userMessage;
  QTimer* m_timer1 = nullptr;
  std::function<std::string(int)> m_deviceOfCom;
  comm::DeviceInspector m_inspectDevice;
  std::function<void()> m_recorder;
  comm::SerialPort* m_setupPort = nullptr;
  const comm::Clock* m_setupClock = nullptr;
  traffic::TransactionTap* m_setupTraffic = nullptr;
  double m_scale = 1.0;
  bool m_activationQueued = false;
  bool m_inCommand = false;
};

}  // namespace velkor::app
