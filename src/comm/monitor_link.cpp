#include "comm/monitor_link.h"

namespace velkor::comm {

MonitorLink::MonitorLink(SerialPort& port, const Clock& clock, MonitorLinkListener& listener,
                         int& expectedLength)
    : LinkBase(port, clock, PortOwner::Monitor), m_listener(listener), m_expected(expectedLength) {}

bool MonitorLink::send(const Request& request, const MonitorSendOptions& options) {
  // A closed port (it may have vanished) or a transaction still under way takes nothing.
  if (!isOpen() || busy()) return false;
  m_request = request;
  m_options = options;
  m_timeoutTicks = monitorTimeoutTicks(request.framing, port().lineSettings().baudRate, options);
  if (request.framing == Framing::Rtu && options.connectedCount > 1) {
    // Several controllers share the line: give the last one's reply time to clear it.
    armPause(m_clock.nowMs());
    return true;
  }
  transmit();
  return true;
}

void MonitorLink::transmit() {
  m_buffer.clear();
  armReply(m_timeoutTicks);
  putOnLine(m_request.bytes());
  m_awaiting = true;
}

void MonitorLink::bytesArrived(std::span<const std::uint8_t> bytes) {
  traceReceived(bytes);
  // Bytes outside a transaction belong to nothing; taking them up would start a wait nobody
  // asked for.
  if (!m_awaiting && !m_grace) return;
  disarmReply();
  const bool rtu = m_request.framing == Framing::Rtu;
  for (std::uint8_t byte : bytes) {
    if (m_buffer.append(byte) && rtu)
      applyExpectedLengthRule(m_buffer, LinkClient::Monitor, m_expected);
  }
  m_listener.onBytesReceived();
  const bool complete =
      rtu ? m_buffer.count() == m_expected : (!bytes.empty() && bytes.back() == '\n');
  if (complete) {
    m_awaiting = false;
    m_grace = false;
    m_listener.onReplyComplete();
    return;
  }
  armReply(m_timeoutTicks);
}

void MonitorLink::replyTimerFired() {
  m_awaiting = false;
  if (m_request.framing == Framing::Rtu && m_buffer.count() >= 1) {
    if (m_buffer.count() < m_request.expectedReplyLength && !m_grace) {
      // A short reply gets one more time-out; if nothing more comes, that one hands it over.
      m_grace = true;
      armReply(m_timeoutTicks);
      return;
    }
    m_grace = false;
    m_listener.onReplyComplete();
    return;
  }
  m_grace = false;
  if (m_options.broadcast) {
    m_listener.onBroadcastWaitEnded();
    return;
  }
  m_buffer.resetCount();
  m_listener.onTimeout();
}

void MonitorLink::resetWait() {
  m_awaiting = false;
  m_grace = false;
}

}  // namespace velkor::comm
