/*
 * Builds the application from this machine's parts: dialogs, three serial ports, the recorder
 * timer, two clocks, the serial device map and the inspector, with the current directory as the
 * folder. Those members are declared before m_app, so they outlive the VelkorApp that points to
 * them.
 */
#include "app/machine_app.h"

#include <filesystem>

#include "app/main_window.h"
#include "comm/device_facts.h"
#include "comm/qt/system_serial_ports.h"

namespace velkor::app {

MachineApp::MachineApp() {
  VelkorApp::Parts parts;
  parts.folder = std::filesystem::current_path();
  parts.dialogs = &m_dialogs;
  parts.monitorPort = &m_monitorPort;
  parts.setupPort = &m_setupPort;
  parts.recorderPort = &m_recorderPort;
  parts.recorderTimer = &m_recorderTimer;
  parts.clock = &m_clock;
  parts.wallClock = &m_wallClock;
  parts.devices = comm::systemSerialDeviceMap();
  parts.inspectDevice = comm::systemDeviceInspector();
  m_app = std::make_unique<VelkorApp>(std::move(parts));
  // Message boxes belong to the main window.
  m_dialogs.setParent(&m_app->mainWindow());
}

}  // namespace velkor::app
