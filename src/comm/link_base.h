#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "comm/clock.h"
#include "comm/port_owner.h"
#include "comm/serial_port.h"

namespace velkor::comm {

// The raw traffic of a link, for diagnosis.
class LinkTrace {
 public:
  virtual ~LinkTrace() = default;
  virtual void sent(std::span<const std::uint8_t> bytes, std::int64_t atMs) = 0;
  virtual void received(std::span<const std::uint8_t> bytes, std::int64_t atMs) = 0;
};

// What the three clients' links share: their own port, the port-owner word, the reply timer and
// the pause timer, each with the generation it was last armed with.
class LinkBase : public SerialPortListener {
 public:
  LinkBase(SerialPort& port, const Clock& clock, PortOwner owner);
  ~LinkBase() override;
  LinkBase(const LinkBase&) = delete;
  LinkBase& operator=(const LinkBase&) = delete;

  // The process-wide owner word this link sets while it holds the line (none: not tracked).
  void setOwnerWord(PortOwner* word) { m_ownerWord = word; }
  void setTrace(LinkTrace* trace) { m_trace = trace; }

  // Opens the port with settings unless it is open already. The owner word is taken only when the
  // open succeeds, so a failed open never leaves the line marked as held.
  OpenResult open(const LineSettings& settings);
  // Gives the line back and ends any wait without notifying. Also after the port was lost.
  void close();
  bool isOpen() const { return m_port.isOpen(); }

  // A request is in flight (or waits for its pause); no other may be sent.
  virtual bool busy() const = 0;
  SerialPort& port() { return m_port; }

 protected:
  void armReply(int ticks);
  void disarmReply();
  void armPause(std::int64_t fromMs);
  void putOnLine(std::span<const std::uint8_t> bytes);
  void traceReceived(std::span<const std::uint8_t> bytes);
  bool pausing() const { return m_pausing; }

  // Hooks of the client.
  virtual void pauseOver() {}
  virtual void replyTimerFired() = 0;
  virtual void resetWait() = 0;

  void timerFired(PortTimer timer, TimerGeneration generation) override;

  const Clock& m_clock;

 private:
  SerialPort& m_port;
  PortOwner m_owner;
  PortOwner* m_ownerWord = nullptr;
  bool m_holdsLine = false;
  LinkTrace* m_trace = nullptr;
  TimerGeneration m_replyGeneration = 0;  // 0: not armed
  TimerGeneration m_pauseGeneration = 0;
  bool m_pausing = false;
  std::int64_t m_pauseFromMs = 0;
};

}  // namespace velkor::comm
