#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "comm/frame.h"
#include "comm/link_base.h"
#include "comm/link_timing.h"

namespace velkor::comm {

// The recorder's status codes for an ended transaction.
inline constexpr int kRecorderReplyOk = 0;        // a complete frame, or RTU bytes ended by silence
inline constexpr int kRecorderReplyTimeout = 15;  // nothing usable in time

class RecorderLinkListener {
 public:
  virtual ~RecorderLinkListener() = default;
  // The last thing the link does in its handler; the recorder may send its next request from here.
  virtual void onReplyComplete(int status) = 0;
  virtual void onPortLost(std::string_view message) { (void)message; }
};

// The recorder's side of the line: one read per slot, ended by the recorder's rules.
class RecorderLink : public LinkBase {
 public:
  RecorderLink(SerialPort& port, const Clock& clock, RecorderLinkListener& listener,
               int& expectedLength = sharedRtuExpectedLength());

  // Puts the request on the line. With afterReply, an RTU request leaves only when more than
  // 20 ms have passed since the last reply was handed over; the link stays busy meanwhile.
  // Refused (false) while a transaction is in flight.
  bool send(const Request& request, bool afterReply = false);

  bool busy() const override { return pausing() || m_awaiting; }
  bool awaitingReply() const { return m_awaiting; }
  std::span<const std::uint8_t> received() const { return m_buffer.bytes(); }
  int timeoutTicks() const { return m_timeoutTicks; }

  void bytesArrived(std::span<const std::uint8_t> bytes) override;
  void portLost(std::string_view message) override { m_listener.onPortLost(message); }

 private:
  void pauseOver() override { transmit(); }
  void replyTimerFired() override;
  void resetWait() override { m_awaiting = false; }
  void transmit();
  void handOver(int status);

  RecorderLinkListener& m_listener;
  int& m_expected;
  Request m_request;
  ReceiveBuffer m_buffer;
  int m_timeoutTicks = 15;
  bool m_awaiting = false;
  std::int64_t m_lastReplyMs = 0;
};

}  // namespace velkor::comm
