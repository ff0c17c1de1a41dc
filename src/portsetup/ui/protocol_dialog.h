#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "comm/comm_settings.h"
#include "comm/dialogs.h"
#include "comm/port_presence.h"
#include "portsetup/pc_settings_face.h"

namespace Ui {
class Protocol;
}
class QGroupBox;

namespace velkor::ui {

// The port setup dialog, PC port settings face: the COM port and the line settings, kept in the
// settings file by OK.
class ProtocolDialog : public QDialog {
  Q_OBJECT

 public:
  ProtocolDialog(comm::CommSettings& settings, const comm::PortPresence& ports,
                 std::filesystem::path folder, comm::Dialogs& dialogs, QWidget* parent = nullptr);
  ~ProtocolDialog() override;

  // The device each COM number opens, shown as the button's tool tip.
  void setDeviceNames(const std::function<std::string(int)>& deviceOfCom);

  const portsetup::PcSettingsFace& face() const { return m_face; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void formShow();
  void showFace();
  void readChoices();
  void okClicked();
  static int checkedIndex(QGroupBox* group, int items);
  static void checkIndex(QGroupBox* group, int index);

  std::unique_ptr<Ui::Protocol> m_ui;
  comm::CommSettings& m_settings;
  const comm::PortPresence& m_ports;
  std::filesystem::path m_folder;
  comm::Dialogs& m_dialogs;
  portsetup::PcSettingsFace m_face;
  bool m_shown = false;
};

}  // namespace velkor::ui
