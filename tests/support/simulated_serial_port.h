#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comm/line_peer.h"
#include "comm/serial_port.h"
#include "support/virtual_clock.h"

namespace velkor::comm {

// A serial port on virtual time. What the master writes goes to the far end (a LinePeer, e.g. the
// controller simulator) together with the line settings the port was opened with; the chunks the
// far end answers arrive at the times it gives. Tests can also inject chunks, fail the next open,
// or make the device vanish.
class SimulatedSerialPort : public SerialPort {
 public:
  explicit SimulatedSerialPort(VirtualClock& clock, LinePeer* peer = nullptr);
  ~SimulatedSerialPort() override;

  void setListener(SerialPortListener* listener) override { m_listener = listener; }
  void setLineSettings(const LineSettings& settings) override { m_settings = settings; }
  const LineSettings& lineSettings() const override { return m_settings; }

  OpenResult open() override;
  void close() override;
  bool isOpen() const override { return m_open; }
  void write(std::span<const std::uint8_t> bytes) override;
  TimerGeneration armTimer(PortTimer timer, int ms) override;
  void disarmTimer(PortTimer timer) override;

  void setPeer(LinePeer* peer) { m_peer = peer; }
  // The settings of the line as the far end sees it: those of the last successful open.
  const LineSettings& openedSettings() const { return m_opened; }

  // Bytes that reach the port at atMs whatever was written; dropped when the port is closed then.
  void injectArrival(TimedBytes chunk);
  void failNextOpen(std::string error) { m_nextOpenError = std::move(error); }
  // The device disappears: the port closes and the listener hears portLost.
  void vanish(std::string message = "device removed");

  struct Written {
    std::int64_t atMs = 0;
    std::vector<std::uint8_t> bytes;
  };
  const std::vector<Written>& written() const { return m_written; }
  bool timerArmed(PortTimer timer) const { return m_timers[index(timer)].event.has_value(); }

 private:
  struct TimerState {
    std::optional<VirtualClock::EventId> event;
  };
  static std::size_t index(PortTimer timer) { return timer == PortTimer::Reply ? 0 : 1; }
  void scheduleArrival(TimedBytes chunk);

  VirtualClock& m_clock;
  LinePeer* m_peer = nullptr;
  SerialPortListener* m_listener = nullptr;
  LineSettings m_settings;
  LineSettings m_opened;
  bool m_open = false;
  // Arrivals still on their way; a close drops them, as the device's queue goes with it.
  std::vector<VirtualClock::EventId> m_arrivals;
  std::array<TimerState, 2> m_timers{};
  TimerGeneration m_generation = 0;
  std::optional<std::string> m_nextOpenError;
  std::vector<Written> m_written;
};

}  // namespace velkor::comm
