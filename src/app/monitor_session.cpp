#include "app/monitor_session.h"

#include "monitor/ui/monitor_window.h"

namespace velkor::app {

MonitorSession::MonitorSession(comm::SerialPort& port, const comm::Clock& clock,
                               comm::PortOwner* owner, comm::Dialogs& dialogs, QWidget* parent)
    : m_line(port, clock, owner), m_screen(m_state), m_engine(m_state, m_line, m_screen) {
  ResetMonitor(m_state);
  m_line.setEngine(&m_engine);
  m_window = std::make_unique<ui::MonitorWindow>(m_engine, m_screen, dialogs, parent);
  m_window->setOpenErrorSource([this] { return m_line.lastError(); });
}

MonitorSession::~MonitorSession() {
  m_engine.stop();
  m_window.reset();
}

}  // namespace velkor::app
