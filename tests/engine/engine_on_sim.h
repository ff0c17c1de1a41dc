/*
 * Drives the real monitor engine over a simulated serial port built on a line of simulated
 * controllers, with a virtual clock that moves only when a test runs or advances it. The engine
 * reaches the port through the link binding, and the port records every write, which is how tests
 * count and decode requests. Observed keeps the engine's callbacks as counts and lists. Members
 * are built in declaration order: clock and simLine come before port, port before binding, and
 * state, binding and observed before engine, so reordering them would hand unbuilt objects to
 * constructors.
 */
#pragma once

// The monitor engine with everything real but time: its link on a simulated port, the simulator's
// controllers at the far end, and a virtual clock that the test moves.
#include <string>
#include <vector>

#include "comm/simulated_serial_port.h"
#include "comm/virtual_clock.h"
#include "monitor/monitor_engine.h"
#include "monitor/monitor_link_binding.h"
#include "sim/sim_line.h"

namespace velkor::monitor::scenario {

// Records the engine's callbacks for assertions; poll reply words are dropped and only slot and
// kind are kept.
struct Observed : MonitorObserver {
  struct Poll {
    int slot, kind;
  };
  void pollReply(int slot, int kind, std::span<const int>) override {
    polls.push_back({slot, kind});
  }
  void errorMessage(std::string_view text) override { messages.emplace_back(text); }
  void errorCountsChanged() override { ++errors; }
  void slotDropped(int slot) override { dropped.push_back(slot); }
  void pollingStopped() override { ++stopped; }
  void closeWindow() override { ++closed; }
  void uploadFinished(bool) override { ++uploads; }
  // Counts only read-all runs that finished without being stopped.
  void menuReadAllFinished(bool stopped) override { menuDone += stopped ? 0 : 1; }

  std::vector<Poll> polls;
  std::vector<std::string> messages;
  std::vector<int> dropped;
  int errors = 0;
  int stopped = 0;
  int closed = 0;
  int uploads = 0;
  int menuDone = 0;
};

class EngineOnSim {
 public:
  explicit EngineOnSim(comm::Framing framing = comm::Framing::Ascii, std::uint32_t seed = 1)
      : simLine(sim::SimLine::Options{.seed = seed}),
        port(clock, &simLine),
        binding(port, clock),
        engine(state, binding, observed) {
    ResetMonitor(state);
    binding.setEngine(&engine);
    MonitorLinkBinding::Line line;
    line.settings.device = "sim";
    line.framing = framing;
    // RTU framing forces 8 data bits and no parity, and m_link copies the resulting settings so
    // every device added later is configured for the same line and framing.
    if (framing == comm::Framing::Rtu) {
      line.settings.dataBits = 8;
      line.settings.parity = comm::Parity::None;
    }
    m_link.line = line.settings;
    m_link.framing = framing;
    binding.setLine(line);
  }

  sim::Controller& addDevice(int address, int model, sim::FaultConfig faults = {},
                             std::optional<std::uint16_t> firmware = std::nullopt,
                             int securityLevel = 8) {
    sim::DeviceConfig config;
    config.address = address;
    config.model = model;
    config.firmware = firmware;
    config.link = m_link;
    config.faults = faults;
    config.securityLevel = securityLevel;
    return simLine.addDevice(config);
  }

  void connect(std::initializer_list<int> slots) {
    for (int s : slots) engine.toggleSlot(s, addresses);
  }

  // Runs until n more requests went on the line (or time runs out).
  void runRequests(std::size_t n, std::int64_t limitMs = 10'000'000) {
    // n counts from the writes already made, so runRequests(40) after 100 writes stops at 140.
    const std::size_t target = port.written().size() + n;
    const std::int64_t limit = clock.nowMs() + limitMs;
    // Also stops once runNext returns false for the absolute time limit.
    while (port.written().size() < target && clock.runNext(limit)) {
    }
  }
  void runFor(std::int64_t ms) { clock.advanceBy(ms); }

  std::size_t requestsSent() const { return port.written().size(); }

  // connect passes this array to toggleSlot; tests edit an entry and pass it to changeAddress to
  // readdress a slot.
  std::array<int, kSlotCount> addresses{1, 2, 3, 4};
  comm::VirtualClock clock;
  sim::SimLine simLine;
  comm::SimulatedSerialPort port;
  MonitorState state;
  MonitorLinkBinding binding;
  Observed observed;
  MonitorEngine engine;

 private:
  sim::LinkSettings m_link;
};

}  // namespace velkor::monitor::scenario
