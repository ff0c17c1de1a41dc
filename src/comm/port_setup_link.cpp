/*
 * Runs one port-setup exchange at a time: send puts the frame out and arms the time-out of its
 * kind; arriving bytes grow the reply text, and an ASCII LF or an expired wait hands that text to
 * the listener.
 */
#include "comm/port_setup_link.h"

#include "comm/hex_text.h"

namespace velkor::comm {

PortSetupLink::PortSetupLink(SerialPort& port, const Clock& clock, PortSetupLinkListener& listener)
    : LinkBase(port, clock, PortOwner::PortSetup), m_listener(listener) {}

bool PortSetupLink::send(std::span<const std::uint8_t> frame, Framing framing,
                         PortSetupRequest kind) {
  if (busy()) return false;
  m_framing = framing;
  m_text.clear();
  putOnLine(frame);
  armReply(portSetupTimeoutTicks(kind));
  m_awaiting = true;
  return true;
}

void PortSetupLink::bytesArrived(std::span<const std::uint8_t> bytes) {
  traceReceived(bytes);
  if (!m_awaiting) return;
  disarmReply();
  for (std::uint8_t byte : bytes) {
    // Once full, further bytes are dropped but still restart the wait.
    if (m_text.size() >= kMaxReplyText) break;
    if (m_framing == Framing::Rtu) {
      m_text += byteToHex(byte);
    } else if (byte != '\r' && byte != '\n') {
      m_text += static_cast<char>(byte);
    }
  }
  if (m_framing == Framing::Ascii && !bytes.empty() && bytes.back() == '\n') {
    m_awaiting = false;
    m_listener.onReplyText(m_text);
    return;
  }
  // In RTU only silence ends a reply.
  armReply(kPortSetupRearmTicks);
}

void PortSetupLink::replyTimerFired() {
  // Whatever came so far, possibly empty, is the reply.
  m_awaiting = false;
  m_listener.onReplyText(m_text);
}

}  // namespace velkor::comm
