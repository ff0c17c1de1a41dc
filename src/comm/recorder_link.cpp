/*
 * Runs one recorder transaction at a time. send stores the request and either transmits it at once
 * or, for an RTU request after a reply, arms the pause whose end calls transmit. Incoming bytes
 * are gathered until the frame is complete or the reply timer fires. handOver then clears the
 * wait, stamps the reply time and tells the listener.
 */
#include "comm/recorder_link.h"

namespace velkor::comm {

RecorderLink::RecorderLink(SerialPort& port, const Clock& clock, RecorderLinkListener& listener,
                           int& expectedLength)
    : LinkBase(port, clock, PortOwner::Recorder),
      m_listener(listener),
      m_expected(expectedLength) {}

bool RecorderLink::send(const Request& request, bool afterReply) {
  if (busy()) return false;
  m_request = request;
  // The time-out is fixed once per request from its framing and the port's current baud rate.
  m_timeoutTicks = recorderTimeoutTicks(request.framing, port().lineSettings().baudRate);
  if (afterReply && request.framing == Framing::Rtu) {
    armPause(m_lastReplyMs);
    return true;
  }
  transmit();
  return true;
}

void RecorderLink::transmit() {
  m_buffer.clear();
  armReply(m_timeoutTicks);
  putOnLine(m_request.bytes());
  m_awaiting = true;
}

void RecorderLink::bytesArrived(std::span<const std::uint8_t> bytes) {
  traceReceived(bytes);
  if (!m_awaiting) return;
  disarmReply();
  const bool rtu = m_request.framing == Framing::Rtu;
  for (std::uint8_t byte : bytes) {
    // For RTU, each accepted byte may reset the shared expected length from the bytes so far.
    if (m_buffer.append(byte) && rtu)
      applyExpectedLengthRule(m_buffer, LinkClient::Recorder, m_expected);
  }
  // RTU completes at exactly the expected count. ASCII completes when the received chunk ends with
  // a line feed.
  const bool complete =
      rtu ? m_buffer.count() == m_expected : (!bytes.empty() && bytes.back() == '\n');
  if (complete) {
    handOver(kRecorderReplyOk);
    return;
  }
  armReply(m_timeoutTicks);
}

void RecorderLink::replyTimerFired() {
  // In RTU, silence after at least one byte is taken as the end of the frame, so the status is OK
  // even for a short frame.
  const bool ended = m_request.framing == Framing::Rtu && m_buffer.count() >= 1;
  handOver(ended ? kRecorderReplyOk : kRecorderReplyTimeout);
}

void RecorderLink::handOver(int status) {
  m_awaiting = false;
  m_lastReplyMs = m_clock.nowMs();
  m_listener.onReplyComplete(status);
}

}  // namespace velkor::comm
