#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "comm/frame.h"
#include "comm/link_base.h"
#include "comm/link_timing.h"

namespace velkor::comm {

class PortSetupLinkListener {
 public:
  virtual ~PortSetupLinkListener() = default;
  // The reply as text: ASCII characters without CR and LF, or RTU bytes as hex pairs. Empty means
  // nothing came (a time-out). The last thing the link does; the dialog may send from here.
  virtual void onReplyText(std::string text) = 0;
  virtual void onPortLost(std::string_view message) { (void)message; }
};

// The port setup dialog's side of the line: search probes and protocol-change writes.
class PortSetupLink : public LinkBase {
 public:
  // Enough for any reply the dialog asks for; noise beyond it is not kept.
  static constexpr std::size_t kMaxReplyText = 2 * kRxBufferSize;

  PortSetupLink(SerialPort& port, const Clock& clock, PortSetupLinkListener& listener);

  // The frame goes on the line first, then the timer is armed. Refused while a reply is awaited.
  bool send(std::span<const std::uint8_t> frame, Framing framing, PortSetupRequest kind);

  bool busy() const override { return m_awaiting; }
  const std::string& replyText() const { return m_text; }

  void bytesArrived(std::span<const std::uint8_t> bytes) override;
  void portLost(std::string_view message) override { m_listener.onPortLost(message); }

 private:
  void replyTimerFired() override;
  void resetWait() override { m_awaiting = false; }

  PortSetupLinkListener& m_listener;
  Framing m_framing = Framing::Ascii;
  std::string m_text;
  bool m_awaiting = false;
};

}  // namespace velkor::comm
