#pragma once

#include <filesystem>
#include <memory>

#include "app/line_traffic.h"
#include "app/monitor_session.h"
#include "app/shell.h"
#include "comm/clock.h"
#include "comm/device_facts.h"
#include "comm/dialogs.h"
#include "comm/repeating_timer.h"
#include "comm/serial_device_map.h"
#include "comm/serial_port.h"
#include "recorder/recorder_screen.h"
#include "recorder/time_of_day.h"

namespace velkor::app {

class MainWindow;
}  // namespace velkor::app

namespace velkor::ui {
class TrafficWindow;
}  // namespace velkor::ui

namespace velkor::app {

// The application's long-lived parts, made at start-up in their order: the shell state, the main
// window, the monitor and the user message window.
class VelkorApp {
 public:
  struct Parts {
    std::filesystem::path folder;      // working folder with the settings file
    comm::Dialogs* dialogs = nullptr;  // message boxes
    comm::SerialPort* monitorPort = nullptr;
    comm::SerialPort* setupPort = nullptr;          // the port setup dialog's; none: no search
    comm::SerialPort* recorderPort = nullptr;       // the recorder's; none: no recorder
    comm::RepeatingTimer* recorderTimer = nullptr;  // its sample and replay clock
    const comm::Clock* clock = nullptr;
    // The calendar clock for the traffic's time of day; none: seconds since its first record.
    const comm::Clock* wallClock = nullptr;
    comm::SerialDeviceMap devices;  // which device each COM number opens
    // What the system says of a device, for the port dialog's tool tips; none: the device alone.
    comm::DeviceInspector inspectDevice;
  };

  explicit VelkorApp(Parts parts);
  ~VelkorApp();

  Shell& shell() { return m_shell; }
  MainWindow& mainWindow() { return *m_main; }
  MonitorSession& monitor() { return *m_monitor; }
  // The recorder's rules and state, kept for the whole run; none without a recorder port.
  recorder::RecorderScreen* recorder() { return m_recorder.get(); }
  const comm::SerialDeviceMap& devices() const { return m_parts.devices; }
  // Every client's transactions, and the window that shows them (owned by the monitor window).
  LineTraffic& traffic() { return *m_traffic; }
  ui::TrafficWindow& trafficWindow() { return *m_trafficWindow; }

  // The main window, maximised.
  void show();

 private:
  void makeRecorder();
  void openRecorder();
  void makeTrafficWindow();

 private:
  Parts m_parts;
  Shell m_shell;
  std::unique_ptr<LineTraffic> m_traffic;  // outlives the clients that feed it
  std::unique_ptr<MainWindow> m_main;
  std::unique_ptr<MonitorSession> m_monitor;
  recorder::LocalTimeOfDay m_localTime;
  std::unique_ptr<recorder::RecorderScreen> m_recorder;
  ui::TrafficWindow* m_trafficWindow = nullptr;
};

}  // namespace velkor::app
