/*
 * Builds the application's long-lived objects from the given parts and wires them together. The
 * order is the traffic log, then the main window, then the port scan, then the monitor session,
 * then the traffic window inside the monitor, and last the recorder when its port and timer are
 * given. The monitor and the recorder get their line settings and framing through callbacks, which
 * read the shell's settings at the moment they are called.
 */
#include "app/velkor_app.h"

#include <QAction>

#include "app/main_window.h"
#include "monitor/ui/monitor_window.h"
#include "monitor/ui/widgets.h"
#include "recorder/ui/recorder_window.h"
#include "traffic/ui/traffic_window.h"

namespace velkor::app {

VelkorApp::VelkorApp(Parts parts) : m_parts(std::move(parts)), m_shell(m_parts.folder) {
  // Made first because the main window, the monitor and the recorder are handed references into
  // it; its member comes earlier, so it is destroyed after them.
  m_traffic = std::make_unique<LineTraffic>(*m_parts.clock, m_parts.wallClock, *m_parts.dialogs);
  m_main = std::make_unique<MainWindow>(m_shell, *m_parts.dialogs);
  // The main window looks for the serial ports once, when it is made.
  comm::scanComPorts(m_shell.ports(), m_parts.devices);
  m_main->setDeviceNames([this](int com) { return m_parts.devices.device(com); },
                         m_parts.inspectDevice);
  m_main->setPortSetupLine(m_parts.setupPort, m_parts.clock);
  m_main->setPortSetupTraffic(&m_traffic->portSetup());

  m_monitor = std::make_unique<MonitorSession>(*m_parts.monitorPort, *m_parts.clock,
                                               m_shell.ownerWord(), *m_parts.dialogs);
  m_monitor->line().setLineSource([this] {
    monitor::MonitorLinkBinding::Line line;
    line.settings = comm::lineSettingsFor(m_shell.settings(), m_parts.devices);
    line.framing = m_shell.settings().rtu ? comm::Framing::Rtu : comm::Framing::Ascii;
    return line;
  });
  m_monitor->recordTraffic(&m_traffic->monitor());
  m_main->setMonitorWindow(&m_monitor->window());
  makeTrafficWindow();
  makeRecorder();
}

void VelkorApp::makeTrafficWindow() {
  // Opened from the monitor's VIEW menu; it closes with the monitor window.
  ui::MonitorWindow& monitor = m_monitor->window();
  m_trafficWindow = new ui::TrafficWindow(m_traffic->view(), &monitor);
  if (auto* action = monitor.findChild<QAction*>("LINETRAFFIC1")) {
    QObject::connect(action, &QAction::triggered, m_trafficWindow, &ui::TrafficWindow::open);
  }
  QObject::connect(&monitor, &ui::MonitorWindow::closed, m_trafficWindow, &QWidget::close);
}

void VelkorApp::makeRecorder() {
  // Without a recorder port or timer nothing is made: the recorder pointer stays null and the
  // recorder command is never installed.
  if (!m_parts.recorderPort || !m_parts.recorderTimer) return;
  recorder::RecorderScreen::Parts parts;
  parts.port = m_parts.recorderPort;
  parts.clock = m_parts.clock;
  parts.timer = m_parts.recorderTimer;
  parts.time = &m_localTime;
  parts.dialogs = m_parts.dialogs;
  parts.ownerWord = m_shell.ownerWord();
  parts.line = [this] {
    recorder::SamplingEngine::Line line;
    line.settings = comm::lineSettingsFor(m_shell.settings(), m_parts.devices);
    line.framing = m_shell.settings().rtu ? comm::Framing::Rtu : comm::Framing::Ascii;
    return line;
  };
  m_recorder = std::make_unique<recorder::RecorderScreen>(std::move(parts));
  m_recorder->engine().setTraffic(&m_traffic->recorder());
  m_main->setRecorderCommand([this] { openRecorder(); });
}

void VelkorApp::openRecorder() {
  // Made at each opening, modal, and gone when closed; the recording's state stays.
  ui::RecorderWindow window(*m_recorder, m_main.get());
  ui::fillScreen(&window);
  window.exec();
}

VelkorApp::~VelkorApp() {
  // Explicit order: the recorder, then the monitor session, then the main window, all before the
  // remaining members such as the shell and the traffic log.
  m_recorder.reset();
  m_monitor.reset();
  m_main.reset();
}

void VelkorApp::show() {
  ui::fillScreen(m_main.get());
  m_main->show();
}

}  // namespace velkor::app
