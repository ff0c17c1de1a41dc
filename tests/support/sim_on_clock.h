#pragma once

// Simulated controllers behind a simulated serial port, on a virtual clock that the test moves.
// Whatever talks to the port (the monitor engine, a window, velkor-cli's commands) is real.
#include <cstdint>
#include <functional>

#include "comm/frame.h"
#include "comm/line_settings.h"
#include "sim/sim_line.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"
#include "support/virtual_repeating_timer.h"

namespace velkor::testing {

// A controller's own line settings.
inline sim::LinkSettings linkOf(int baud, int data, comm::Parity parity, int stop,
                                comm::Framing framing) {
  sim::LinkSettings link;
  link.line.baudRate = baud;
  link.line.dataBits = data;
  link.line.parity = parity;
  link.line.stopBits = stop;
  link.framing = framing;
  return link;
}

class SimOnClock {
 public:
  struct Options {
    comm::Framing framing = comm::Framing::Ascii;
    std::uint32_t seed = 1;
    // Replies take the time their characters take at the line's baud rate, as on a real line.
    bool pace = false;
  };

  // The line runs 9600 baud, 7E1 in ASCII and 8N1 in RTU.
  explicit SimOnClock(Options options)
      : simLine(sim::SimLine::Options{.seed = options.seed, .pace = options.pace}),
        port(clock, &simLine) {
    m_link.framing = options.framing;
    if (options.framing == comm::Framing::Rtu) {
      m_link.line.dataBits = 8;
      m_link.line.parity = comm::Parity::None;
    }
  }
  SimOnClock(const SimOnClock&) = delete;
  SimOnClock& operator=(const SimOnClock&) = delete;

  // The line settings the master opens with ("sim" as its device) and its framing.
  comm::LineSettings lineSettings() const {
    comm::LineSettings line = m_link.line;
    line.device = "sim";
    return line;
  }
  comm::Framing framing() const { return m_link.framing; }

  // A controller on this line, answering at the line's settings; adjust before adding it.
  sim::DeviceConfig device(int address, int model) const {
    sim::DeviceConfig config;
    config.address = address;
    config.model = model;
    config.link = m_link;
    return config;
  }
  // Its process runs from time 0, as if it had been on the line from the start.
  sim::Controller& addDevice(const sim::DeviceConfig& config) { return simLine.addDevice(config); }

  // Runs the line until the condition holds or limitMs of virtual time have passed.
  bool runUntil(const std::function<bool()>& done, std::int64_t limitMs = 60'000) {
    const std::int64_t limit = clock.nowMs() + limitMs;
    while (!done()) {
      if (!clock.runNext(limit)) return done();
    }
    return true;
  }
  // Lets ms of virtual time pass, answering requests as they come.
  void runFor(std::int64_t ms) { clock.advanceBy(ms); }
  // Runs until nothing is left to happen on the line (no bytes on their way, no timer armed);
  // false when something is still due after limitMs.
  bool runUntilQuiet(std::int64_t limitMs = 60'000) {
    return clock.runUntilIdle(clock.nowMs() + limitMs);
  }

  comm::VirtualClock clock;
  sim::SimLine simLine;
  comm::SimulatedSerialPort port;

 private:
  sim::LinkSettings m_link;
};

// The four demo controllers, model codes 6, 1, 2 and 0 at addresses 1 to 4, on 9600 7E1 ASCII with
// paced replies: the line the window tests run the program's windows on.
struct SimRig : SimOnClock {
  SimRig() : SimOnClock(Options{.pace = true}) {
    const int models[] = {6, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
      sim::DeviceConfig config = device(i + 1, models[i]);
      config.latencyMs = 3;
      addDevice(config);
    }
  }
  void run(std::int64_t ms) { runFor(ms); }
  // The port setup dialog's own port, on the same line.
  comm::SimulatedSerialPort setupPort{clock, &simLine};
  // The recorder's own port and its sample clock.
  comm::SimulatedSerialPort recorderPort{clock, &simLine};
  comm::VirtualRepeatingTimer recorderTimer{clock};
};

}  // namespace velkor::testing
