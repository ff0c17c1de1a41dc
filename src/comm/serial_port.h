#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comm/line_settings.h"
#include "comm/low_latency.h"

namespace velkor::comm {

// One reply-timer tick, as the controllers' time-outs are counted.
inline constexpr int kTickMs = 55;

// The one-shot timers a port offers: the reply time-out, and the short pause before an RTU
// request that keeps the line busy without blocking.
enum class PortTimer { Reply, Pause };

// Each arm returns a new generation; a notification carries the generation it was armed with, so
// a client can tell a stale expiry from the one it waits for.
using TimerGeneration = std::uint64_t;

struct OpenResult {
  bool ok = false;
  std::string error;                  // why the open failed, ready to show
  std::vector<std::string> warnings;  // settings the device could not take; the port is open anyway
};

// Notifications of a port, delivered on the thread that drives the port (the UI thread, or the
// test that advances virtual time).
class SerialPortListener {
 public:
  virtual ~SerialPortListener() = default;
  virtual void bytesArrived(std::span<const std::uint8_t> bytes) = 0;
  virtual void timerFired(PortTimer timer, TimerGeneration generation) = 0;
  // The device went away while open (adapter pulled, far end of a pseudo-terminal closed). The
  // port is closed already; armed timers keep running, so a transaction in flight ends by its
  // time-out.
  virtual void portLost(std::string_view message) = 0;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  virtual void setListener(SerialPortListener* listener) = 0;

  // Take effect at the next open.
  virtual void setLineSettings(const LineSettings& settings) = 0;
  virtual const LineSettings& lineSettings() const = 0;

  // Never throws; a failure comes back with a message.
  virtual OpenResult open() = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // What the driver said to low-latency mode at the last open; empty on a line without a driver.
  virtual std::optional<LowLatency> lowLatency() const { return std::nullopt; }

  // Queues the bytes for sending and returns at once. Bytes written to a closed port are dropped.
  virtual void write(std::span<const std::uint8_t> bytes) = 0;

  // Arms a timer to fire once after ms, replacing an earlier arming of the same timer.
  virtual TimerGeneration armTimer(PortTimer timer, int ms) = 0;
  virtual void disarmTimer(PortTimer timer) = 0;

  TimerGeneration armReplyTimer(int ticks) { return armTimer(PortTimer::Reply, ticks * kTickMs); }
};

}  // namespace velkor::comm
