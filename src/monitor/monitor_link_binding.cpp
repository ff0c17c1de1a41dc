#include "monitor/monitor_link_binding.h"

namespace velkor::monitor {

MonitorLinkBinding::MonitorLinkBinding(comm::SerialPort& port, const comm::Clock& clock,
                                       comm::PortOwner* owner)
    : m_link(port, clock, *this) {
  port.setListener(&m_link);
  m_link.setOwnerWord(owner);
}

bool MonitorLinkBinding::open() {
  if (m_link.isOpen()) return true;
  const Line line = m_source ? m_source() : Line{};
  m_framing = line.framing;
  if (line.settings.device.empty()) {
    m_lastError =
        "COM" + std::to_string(line.settings.comNumber) + " has no serial device on this computer.";
    return false;
  }
  const comm::OpenResult result = m_link.open(line.settings);
  m_lastError = result.ok ? std::string() : result.error;
  m_warnings = result.warnings;
  return result.ok;
}

bool MonitorLinkBinding::send(const comm::Request& request, const SendOptions& options) {
  comm::MonitorSendOptions o;
  o.broadcast = options.broadcast;
  o.writePending = options.writeOrUnlock;
  o.longTimeout = options.longTimeout;
  o.connectedCount = options.connectedCount;
  return m_link.send(request, o);
}

void MonitorLinkBinding::onReplyComplete() {
  if (!m_engine) return;
  // The engine sends the next request from here, which clears the link's buffer: keep a copy.
  const auto received = m_link.received();
  m_reply.assign(received.begin(), received.end());
  m_engine->onReplyComplete(m_reply);
}

void MonitorLinkBinding::onTimeout() {
  if (m_engine) m_engine->onTimeout();
}

void MonitorLinkBinding::onBroadcastWaitEnded() {
  if (m_engine) m_engine->onTimeout();
}

void MonitorLinkBinding::onBytesReceived() {
  // Any byte of a reply shows the controller is there.
  if (m_engine) m_engine->state().TimeoutCount = 0;
}

void MonitorLinkBinding::onPortLost(std::string_view message) {
  // The transaction in flight still ends by its time-out; the next open reports the cause.
  m_lastError = std::string(message);
  if (m_portLost) m_portLost(message);
}

}  // namespace velkor::monitor
