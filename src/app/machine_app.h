#pragma once

#include <memory>

#include "app/qt_dialogs.h"
#include "app/velkor_app.h"
#include "comm/qt/qt_repeating_timer.h"
#include "comm/qt/qt_serial_port.h"
#include "comm/steady_clock.h"
#include "comm/wall_clock.h"

namespace velkor::app {

// The program as it runs on this computer: its serial ports, real dialogs and clock, and the
// working folder for the settings file.
class MachineApp {
 public:
  MachineApp();
  MachineApp(const MachineApp&) = delete;
  MachineApp& operator=(const MachineApp&) = delete;

  VelkorApp& app() { return *m_app; }

 private:
  QtDialogs m_dialogs;
  comm::QtSerialPort m_monitorPort;
  comm::QtSerialPort m_setupPort;
  comm::QtSerialPort m_recorderPort;
  comm::QtRepeatingTimer m_recorderTimer;
  comm::SteadyClock m_clock;
  comm::WallClock m_wallClock;
  std::unique_ptr<VelkorApp> m_app;
};

}  // namespace velkor::app
