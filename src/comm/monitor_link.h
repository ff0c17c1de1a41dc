#pragma once

#include <span>
#include <string_view>

#include "comm/frame.h"
#include "comm/link_base.h"
#include "comm/link_timing.h"

namespace velkor::comm {

// How a monitor transaction ends, told to the monitor engine. Each call is the last thing the link
// does in its handler, so the engine may send the next request from it.
class MonitorLinkListener {
 public:
  virtual ~MonitorLinkListener() = default;
  // The reply is in MonitorLink::received(): complete by its end (LF, RTU length) or, in RTU, by
  // silence with at least one byte.
  virtual void onReplyComplete() = 0;
  // No complete reply in time: error class "S". The receive count is 0.
  virtual void onTimeout() = 0;
  // A broadcast request's wait is over; it needed no reply.
  virtual void onBroadcastWaitEnded() = 0;
  // Bytes of the request in flight arrived (any byte clears the engine's TimeoutCount). The
  // transaction is not over: the engine must not send from here.
  virtual void onBytesReceived() {}
  // The port vanished; the transaction in flight still ends by its time-out.
  virtual void onPortLost(std::string_view message) { (void)message; }
};

// The monitor's side of the line: sends one request at a time and decides when its reply is
// complete, by the monitor's rules.
class MonitorLink : public LinkBase {
 public:
  MonitorLink(SerialPort& port, const Clock& clock, MonitorLinkListener& listener,
              int& expectedLength = sharedRtuExpectedLength());

  // Puts the request on the line, after the RTU pause when more than one slot is connected.
  // Refused (false) while a transaction is in flight or the port is closed.
  bool send(const Request& request, const MonitorSendOptions& options);

  bool busy() const override { return pausing() || m_awaiting || m_grace; }
  bool awaitingReply() const { return m_awaiting; }
  // An RTU reply shorter than the request expects got one more time-out to complete.
  bool graceWait() const { return m_grace; }
  bool waitingForPause() const { return pausing(); }

  const Request& request() const { return m_request; }
  std::span<const std::uint8_t> received() const { return m_buffer.bytes(); }
  bool receiveOverflowed() const { return m_buffer.overflowed(); }
  int timeoutTicks() const { return m_timeoutTicks; }

  // SerialPortListener
  void bytesArrived(std::span<const std::uint8_t> bytes) override;
  void portLost(std::string_view message) override { m_listener.onPortLost(message); }

 private:
  void pauseOver() override { transmit(); }
  void replyTimerFired() override;
  void resetWait() override;
  void transmit();

  MonitorLinkListener& m_listener;
  int& m_expected;
  Request m_request;
  MonitorSendOptions m_options;
  ReceiveBuffer m_buffer;
  int m_timeoutTicks = 0;
  bool m_awaiting = false;
  bool m_grace = false;
};

}  // namespace velkor::comm
