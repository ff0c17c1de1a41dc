#pragma once

// The monitor engine with everything real but time: its link on a simulated port, the simulator's
// controllers at the far end, and a virtual clock that the test moves.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "monitor/monitor_engine.h"
#include "monitor/monitor_link_binding.h"
#include "support/sim_on_clock.h"

namespace velkor::monitor::scenario {

struct Observed : MonitorObserver {
  struct Poll {
    int slot, kind;
  };
  void pollReply(int slot, Kind kind, std::span<const int>) override {
    polls.push_back({slot, number(kind)});
  }
  void errorMessage(std::string_view text) override { messages.emplace_back(text); }
  void errorCountsChanged() override { ++errors; }
  void slotDropped(int slot) override { dropped.push_back(slot); }
  void pollingStopped() override { ++stopped; }
  void closeWindow() override { ++closed; }

  std::vector<Poll> polls;
  std::vector<std::string> messages;
  std::vector<int> dropped;
  int errors = 0;
  int stopped = 0;
  int closed = 0;
};

class EngineOnSim : public velkor::testing::SimOnClock {
 public:
  explicit EngineOnSim(comm::Framing framing = comm::Framing::Ascii, std::uint32_t seed = 1)
      : EngineOnSim(Options{.framing = framing, .seed = seed}) {}
  // With screens, the engine reports to them instead of to `observed` (a window's feed, say).
  explicit EngineOnSim(Options options, MonitorObserver* screens = nullptr)
      : SimOnClock(options),
        binding(port, clock),
        engine(state, binding, screens ? *screens : observed) {
    ResetMonitor(state);
    binding.setEngine(&engine);
    binding.setLine({lineSettings(), framing()});
  }

  using SimOnClock::addDevice;
  sim::Controller& addDevice(int address, int model, sim::FaultConfig faults = {},
                             std::optional<std::uint16_t> firmware = std::nullopt,
                             int securityLevel = 8) {
    sim::DeviceConfig config = device(address, model);
    config.firmware = firmware;
    config.faults = faults;
    config.securityLevel = securityLevel;
    return addDevice(config);
  }

  // The slots given; not named `slots`, which Qt takes for a keyword.
  void connect(std::initializer_list<int> slotList) {
    for (int s : slotList) engine.toggleSlot(s, addresses);
  }

  // Runs until n more requests went on the line (or time runs out).
  void runRequests(std::size_t n, std::int64_t limitMs = 10'000'000) {
    const std::size_t target = port.written().size() + n;
    const std::int64_t limit = clock.nowMs() + limitMs;
    while (port.written().size() < target && clock.runNext(limit)) {
    }
  }

  std::size_t requestsSent() const { return port.written().size(); }

  std::array<int, kSlotCount> addresses{1, 2, 3, 4};
  MonitorState state;
  MonitorLinkBinding binding;
  Observed observed;
  MonitorEngine engine;
};

}  // namespace velkor::monitor::scenario
