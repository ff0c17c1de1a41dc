// The traffic ring fed by the three clients on simulated controllers with line faults, and the
// health and advice it gives: what a technician would see on a faulty line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portsetup/device_search.h"
#include "recorder/sampling_engine.h"
#include "support/engine_on_sim.h"
#include "support/virtual_repeating_timer.h"
#include "traffic/health_advice.h"
#include "traffic/traffic_ring.h"

namespace velkor::traffic {
namespace {

using monitor::scenario::EngineOnSim;

// The monitor engine on the simulator, its every transaction into a ring.
struct MonitorTraffic : EngineOnSim {
  // Pace is on by default; the tap is given to both the link's trace and the engine's traffic
  // hook, tagging each entry as the Monitor client.
  explicit MonitorTraffic(EngineOnSim::Options options = {.pace = true})
      : EngineOnSim(options), tap(ring, clock, Client::Monitor) {
    binding.link().setTrace(&tap);
    engine.setTraffic(&tap);
  }
  // Rebuilds the figures from the entries still in the ring, so entries overwritten past its
  // capacity are not counted.
  std::vector<HealthFigures> health() const {
    HealthTally tally;
    for (std::size_t i = 0; i < ring.size(); ++i) tally.add(ring.at(i));
    return tally.figures();
  }
  HealthFigures healthOf(int address) const {
    for (const HealthFigures& f : health())
      if (f.address == address) return f;
    // An address with no traffic gives default figures rather than failing.
    return {};
  }

  // 8192 entries is more than these tests send, so entry i in the ring lines up with the i-th
  // request written.
  TrafficRing ring{8192};
  TransactionTap tap;
};

TEST(TrafficOnSim, EveryMonitorTransactionIsRecordedOnceWithItsBytes) {
  MonitorTraffic rig;
  rig.addDevice(1, 6);
  rig.addDevice(2, 1, {.drop = 0.2, .corrupt = 0.1});
  rig.connect({0, 1});
  rig.runRequests(300);
  // Each request that went out is recorded once it ended; the one on the line now is not yet.
  ASSERT_EQ(rig.ring.total() + 1, rig.requestsSent());
  const auto& written = rig.port.written();
  for (std::size_t i = 0; i < rig.ring.size(); ++i) {
    const Transaction& t = rig.ring.at(i);
    ASSERT_EQ(std::vector<std::uint8_t>(t.sentBytes().begin(), t.sentBytes().end()),
              written[i].bytes)
        << i;
    EXPECT_EQ(t.client, Client::Monitor);
    // A timed-out transaction has no round trip and stores -1, while an answered one has a
    // positive virtual time.
    if (t.outcome == Outcome::Timeout) {
      EXPECT_EQ(t.roundTripMs, -1);
    } else if (t.outcome == Outcome::Ok) {
      EXPECT_GT(t.roundTripMs, 0);
    }
  }
}

TEST(TrafficOnSim, CorruptedRepliesGiveTheirShareOfChecksumErrorsAndTheWiringAdvice) {
  MonitorTraffic rig;
  rig.addDevice(1, 6);
  // Only address 2 corrupts, on 10% of replies; 3000 requests give enough replies for the 6 to 14%
  // window to hold.
  rig.addDevice(2, 1, {.corrupt = 0.1});
  rig.connect({0, 1});
  rig.runRequests(3000);
  const HealthFigures faulty = rig.healthOf(2);
  ASSERT_GT(faulty.replies(), 500);
  const double percent = percentOf(faulty.checksumErrors, faulty.replies());
  EXPECT_GT(percent, 6.0);
  EXPECT_LT(percent, 14.0);
  const std::string advice = adviceFor(faulty);
  EXPECT_TRUE(advice.starts_with("checksum errors on ")) << advice;
  EXPECT_TRUE(advice.ends_with(" of replies: check wiring, termination and ground")) << advice;
  // Its neighbour on the same line is healthy.
  const HealthFigures healthy = rig.healthOf(1);
  EXPECT_EQ(healthy.checksumErrors, 0);
  EXPECT_EQ(adviceFor(healthy), "");
  ASSERT_TRUE(healthy.medianMs);
  EXPECT_GT(*healthy.medianMs, 10);
}

TEST(TrafficOnSim, AControllerAtAnotherBaudRateGetsTheNoReplyAdvice) {
  MonitorTraffic rig;
  rig.addDevice(1, 6);
  sim::DeviceConfig deaf = rig.device(2, 1);
  // Address 2 listens at 19200 instead of the rig's default settings, so it answers none of the
  // requests.
  deaf.link.line.baudRate = 19200;
  rig.addDevice(deaf);
  rig.connect({0, 1});
  // Runs until the engine reports a dropped device, by which point address 2 has timed out at
  // least three times.
  ASSERT_TRUE(rig.runUntil([&] { return !rig.observed.dropped.empty(); }));
  const HealthFigures f = rig.healthOf(2);
  EXPECT_EQ(f.answered, 0);
  EXPECT_GE(f.timeouts, 3);
  EXPECT_EQ(adviceFor(f),
            "no reply at all: check address, baud rate and framing (try Auto Detect)");
  EXPECT_EQ(adviceFor(rig.healthOf(1)), "");
}

TEST(TrafficOnSim, TwoControllersAtOneAddressAreToldApart) {
  // Both answer every request to address 1 at once: their characters mix on the line.
  MonitorTraffic rig;
  rig.addDevice(1, 6);
  rig.addDevice(1, 1);
  rig.addDevice(2, 1);
  rig.connect({0, 1});
  rig.runRequests(40);
  EXPECT_EQ(adviceFor(rig.healthOf(1)),
            "two replies at once to requests for address 1: two controllers may share this "
            "address");
}

TEST(TrafficOnSim, AReplyFromAnotherAddressIsNamedInTheAdvice) {
  MonitorTraffic rig;
  rig.addDevice(1, 6);
  rig.addDevice(3, 1, {.wrongAddress = 0.05});
  // The polled addresses: 1, then 3 twice, then 4, which has no controller added.
  rig.addresses = {1, 3, 3, 4};
  rig.connect({0, 1});
  ASSERT_TRUE(rig.runUntil([&] { return rig.state.Resting; }));
  EXPECT_EQ(adviceFor(rig.healthOf(3)),
            "replies from address 4 while polling 3: two controllers may share an address");
}

TEST(TrafficOnSim, TheRecorderAndTheSearchFeedTheSameRing) {
  // One paced simulated line for two clients, each with its own port object over line.simLine,
  // both feeding one ring.
  testing::SimOnClock line(testing::SimOnClock::Options{.pace = true});
  sim::DeviceConfig faulty = line.device(3, 1);
  faulty.faults.corrupt = 0.2;
  line.addDevice(faulty);
  TrafficRing ring(4096);

  // The recorder samples address 3 until it has a hundred transactions.
  comm::SimulatedSerialPort recorderPort(line.clock, &line.simLine);
  comm::VirtualRepeatingTimer timer(line.clock);
  recorder::ClockTimeOfDay timeOfDay(line.clock);
  // Quiet ignores every callback, since only the ring is checked here.
  struct Quiet : recorder::SamplingObserver {
    void valueStored(int, int, long long) override {}
    void errorMessage(std::string_view) override {}
    void slotGivenUp(int) override {}
    void cycleEnded(const recorder::SampleRecord&, const recorder::TimeBytes&, long long,
                    bool&) override {}
    void sampleCounted(long long) override {}
    void recordingStopped(recorder::StopCause, std::string_view) override {}
  } quiet;
  recorder::RecorderSlots slots{};
  // Only slot 0 has an address, so every recorder transaction goes to controller 3.
  slots[0].address = 3;
  recorder::SamplingEngine sampling(recorderPort, line.clock, timer, timeOfDay, slots, quiet);
  TransactionTap recorderTap(ring, line.clock, Client::Recorder);
  sampling.setTraffic(&recorderTap);
  timer.setHandler([&] { sampling.sampleTick(); });
  ASSERT_TRUE(sampling.start({line.lineSettings(), line.framing()}, 0));
  ASSERT_TRUE(line.runUntil([&] { return ring.total() >= 100; }, 600'000));
  sampling.stop();
  HealthTally tally;
  for (std::size_t i = 0; i < ring.size(); ++i) tally.add(ring.at(i));
  // at(0) is the only address polled; with 20% corruption, a hundred transactions should give more
  // than 5 checksum errors.
  const HealthFigures f = tally.figures().at(0);
  EXPECT_EQ(f.address, 3);
  EXPECT_GT(f.checksumErrors, 5);
  EXPECT_EQ(ring.newest().client, Client::Recorder);
  // requestName turns the newest entry's request into its label; the recorder's last request is a
  // PV read.
  EXPECT_EQ(requestName(ring.newest()), "PV read");

  // A search of one address group at the line's settings: probes in the ring, not in health.
  struct NoNews : portsetup::SearchObserver {
  } noNews;
  comm::SimulatedSerialPort setupPort(line.clock, &line.simLine);
  portsetup::DeviceSearch search(setupPort, line.clock, noNews);
  TransactionTap setupTap(ring, line.clock, Client::PortSetup);
  search.setTraffic(&setupTap);
  // Entries are counted from here, so the recorder's hundred are left out.
  const std::uint64_t before = ring.total();
  portsetup::SearchPresets presets{1, 1, 1, 2, 1, 1};  // 01H~10H at 9600 7E1 ASCII
  comm::LineSettings com = line.lineSettings();
  com.comNumber = 1;
  std::string error;
  ASSERT_TRUE(search.start(presets, com, error)) << error;
  ASSERT_TRUE(line.runUntil([&] { return !search.searching(); }, 600'000));
  // One probe per address from 01H to 10H gives 16 entries.
  EXPECT_EQ(ring.total() - before, 16u);
  EXPECT_TRUE(ring.newest().searchProbe);
  HealthTally after;
  for (std::size_t i = 0; i < ring.size(); ++i) after.add(ring.at(i));
  // Only the recorder's address 3 is in the figures, even after 16 more entries.
  EXPECT_EQ(after.figures().size(), 1u);
}

}  // namespace
}  // namespace velkor::traffic
