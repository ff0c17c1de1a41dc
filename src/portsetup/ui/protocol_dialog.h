#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "comm/clock.h"
#include "comm/comm_settings.h"
#include "comm/device_facts.h"
#include "comm/dialogs.h"
#include "comm/port_owner.h"
#include "comm/port_presence.h"
#include "comm/serial_port.h"
#include "portsetup/change_panel.h"
#include "portsetup/dialog_mode.h"
#include "portsetup/pc_settings_face.h"
#include "portsetup/search_panel.h"
#include "screen/qt/control_binder.h"

namespace Ui {
class Protocol;
}
class QGroupBox;

namespace velkor::ui {

// The dialog's own port, which the device search and the protocol change use. Without one,
// "Auto Detect" stays disabled.
struct PortSetupLine {
  comm::SerialPort* port = nullptr;
  const comm::Clock* clock = nullptr;
  comm::PortOwner* owner = nullptr;  // the process-wide owner word, held while the port is open
  // Shows a self-closing message window and returns when it has closed.
  std::function<void(portsetup::ChangeMessage)> message;
  // Where its transactions are recorded; none: not recorded.
  traffic::TransactionTap* traffic = nullptr;
};

// The port setup dialog: the PC port settings face (the COM port and the line settings, kept in
// the settings file by OK) with its search panel, or the protocol change face that sets a
// controller's own address and line settings.
class ProtocolDialog : public QDialog {
  Q_OBJECT

 public:
  ProtocolDialog(comm::CommSettings& settings, const comm::PortPresence& ports,
                 std::filesystem::path folder, comm::Dialogs& dialogs, QWidget* parent = nullptr,
                 PortSetupLine line = {},
                 portsetup::ProtocolDialogMode mode = portsetup::ProtocolDialogMode::PcPort);
  ~ProtocolDialog() override;

  // The device each COM number opens, shown as the button's tool tip and opened by the search
  // and the protocol change. With an inspector, the tool tip also tells the device's stable name
  // and why it cannot be opened.
  void setDeviceNames(const std::function<std::string(int)>& deviceOfCom,
                      const comm::DeviceInspector& inspect = {});

  const portsetup::PcSettingsFace& face() const { return m_face; }
  const portsetup::SearchPanel* searchPanel() const { return m_search.get(); }
  const portsetup::ChangePanel* changePanel() const { return m_change.get(); }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void formShow();
  void showFace();
  void readChoices();
  void okClicked();
  comm::LineSettings portLine() const;
  static int checkedIndex(QGroupBox* group, int items);
  static void checkIndex(QGroupBox* group, int index);

  // The search panel (PC port face).
  void bindSearch(const PortSetupLine& line);
  portsetup::SearchPresets readPresets() const;
  void applyFind();

  // The protocol change face.
  void bindChange(const PortSetupLine& line);
  portsetup::ChangeFace readChangeLists() const;

  std::unique_ptr<Ui::Protocol> m_ui;
  comm::CommSettings& m_settings;
  const comm::PortPresence& m_ports;
  std::filesystem::path m_folder;
  comm::Dialogs& m_dialogs;
  portsetup::PcSettingsFace m_face;
  std::function<std::string(int)> m_deviceOfCom;
  std::unique_ptr<portsetup::SearchPanel> m_search;
  std::unique_ptr<portsetup::ChangePanel> m_change;
  ControlBinder m_binder;  // the panels' controls
  bool m_shown = false;
};

}  // namespace velkor::ui
