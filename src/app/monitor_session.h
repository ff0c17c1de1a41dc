#pragma once

#include <functional>
#include <memory>
#include <string>

#include "backup/parameter_backup.h"
#include "comm/clock.h"
#include "comm/dialogs.h"
#include "comm/line_settings.h"
#include "comm/port_owner.h"
#include "comm/serial_port.h"
#include "menuprops/menu_properties.h"
#include "monitor/monitor_engine.h"
#include "monitor/monitor_link_binding.h"
#include "monitor/monitor_screen.h"
#include "monitor/monitor_state.h"
#include "params/param_editor.h"
#include "params/pid_groups.h"
#include "params/ui/parameter_feed.h"
#include "rampsoak/rampsoak_screen.h"

class QWidget;

namespace velkor::ui {
class CompareWindow;
class MonitorWindow;
class ParameterPanel;
class PidGroupWindow;
class MenuPropertyWindow;
class RampSoakWindow;
}  // namespace velkor::ui

namespace velkor::app {

// Everything the monitor window works with: the state record, the line, the engine, the display
// rules, the window itself, the parameter panel in its lower half and the PID group window. The
// engine reports to the display rules, and through them to the panel and the PID group window.
class MonitorSession {
 public:
  MonitorSession(comm::SerialPort& port, const comm::Clock& clock, comm::PortOwner* owner,
                 comm::Dialogs& dialogs, QWidget* parent = nullptr);
  ~MonitorSession();

  monitor::MonitorState& state() { return m_state; }
  monitor::MonitorEngine& engine() { return m_engine; }
  monitor::MonitorScreen& screen() { return m_screen; }
  monitor::MonitorLinkBinding& line() { return m_line; }
  ui::MonitorWindow& window() { return *m_window; }
  params::ParamEditor& editor() { return m_editor; }
  ui::ParameterPanel& panel() { return *m_panel; }
  params::PidGroups& pidGroups() { return m_pidGroups; }
  ui::PidGroupWindow& pidGroupWindow() { return *m_pidGroupWindow; }
  backup::ParameterBackup& backup() { return m_backup; }
  menuprops::MenuProperties& menuProperties() { return m_menuProperties; }
  ui::MenuPropertyWindow& menuPropertyWindow() { return *m_menuPropertyWindow; }
  rampsoak::RampSoakScreen& rampSoak() { return m_rampSoak; }
  ui::RampSoakWindow& rampSoakWindow() { return *m_rampSoakWindow; }
  // Each of the monitor's transactions into the traffic ring, as the link saw its bytes.
  void recordTraffic(traffic::TransactionTap* tap) {
    m_line.link().setTrace(tap);
    m_engine.setTraffic(tap);
  }
  ui::CompareWindow& compareWindow() { return *m_compareWindow; }

 private:
  monitor::MonitorState m_state;
  monitor::MonitorLinkBinding m_line;
  monitor::MonitorScreen m_screen;
  params::ParamEditor m_editor;
  params::PidGroups m_pidGroups;
  ui::ParameterFeed m_feed;
  monitor::MonitorEngine m_engine;
  backup::ParameterBackup m_backup;
  menuprops::MenuProperties m_menuProperties;  // outlives its window
  rampsoak::RampSoakScreen m_rampSoak;         // likewise
  std::unique_ptr<ui::MonitorWindow> m_window;
  ui::ParameterPanel* m_panel = nullptr;                   // owned by the window
  ui::PidGroupWindow* m_pidGroupWindow = nullptr;          // owned by the window
  ui::MenuPropertyWindow* m_menuPropertyWindow = nullptr;  // owned by the window
  ui::RampSoakWindow* m_rampSoakWindow = nullptr;          // owned by the window
  ui::CompareWindow* m_compareWindow = nullptr;            // owned by the window
  std::unique_ptr<ui::ControllerFollower> m_pidGroupFollower;
  std::unique_ptr<ui::ControllerFollower> m_rampSoakFollower;
};

}  // namespace velkor::app
