// The recorder's sampling engine against simulated controllers on virtual time: which slots it
// reads and in what order, the records it makes, failures and give-ups, its timing and the port.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "comm/port_owner.h"
#include "recorder/sampling_engine.h"
#include "support/sim_on_clock.h"
#include "support/virtual_repeating_timer.h"

namespace velkor::recorder {
namespace {

using comm::Framing;
using Bytes = std::vector<std::uint8_t>;

struct Observed : SamplingObserver {
  struct Value {
    int slot, value;
    long long sample;
    std::int64_t atMs;
  };
  struct Message {
    std::string text;
    std::int64_t atMs;
  };
  struct Cycle {
    SampleRecord record;
    TimeBytes time;
    long long sample;
    std::int64_t atMs;
  };

  explicit Observed(const comm::Clock& clock) : clock(clock) {}

  void valueStored(int slot, int value, long long sample) override {
    values.push_back({slot, value, sample, clock.nowMs()});
  }
  void errorMessage(std::string_view text) override {
    messages.push_back({std::string(text), clock.nowMs()});
  }
  void slotGivenUp(int slot) override { givenUp.push_back(slot); }
  void cycleEnded(const SampleRecord& record, const TimeBytes& time, long long sample,
                  bool& clearRecord) override {
    cycles.push_back({record, time, sample, clock.nowMs()});
    clearRecord = fileTakesRecords;
  }
  void slotSkipped(int slot) override { skipped.push_back(slot); }
  void sampleCounted(long long count) override { counted.push_back(count); }
  void recordingStopped(StopCause cause, std::string_view reason) override {
    causes.push_back(cause);
    stopped.emplace_back(reason);
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& m : messages) t.push_back(m.text);
    return t;
  }

  const comm::Clock& clock;
  bool fileTakesRecords = true;
  std::vector<Value> values;
  std::vector<Message> messages;
  std::vector<int> givenUp;
  std::vector<Cycle> cycles;
  std::vector<int> skipped;
  std::vector<long long> counted;
  std::vector<std::string> stopped;
  std::vector<StopCause> causes;
};

// The engine with everything real but time; the timer's handler is the window's, here a tick.
class RecorderOnSim : public testing::SimOnClock {
 public:
  explicit RecorderOnSim(Framing framing = Framing::Ascii, int baud = 9600)
      : SimOnClock(Options{.framing = framing, .pace = true}),
        m_baud(baud),
        timer(clock),
        timeOfDay(clock),
        observed(clock),
        engine(std::make_unique<SamplingEngine>(port, clock, timer, timeOfDay, slots, observed)) {
    timer.setHandler([this] { engine->sampleTick(); });
    engine->link().setOwnerWord(&owner);
  }

  // A controller that holds its process still (stopped, at 25.0) and reports it plus offset.
  sim::Controller& add(int address, int pvOffset = 0, sim::FaultConfig faults = {},
                       int latencyMs = 0) {
    sim::DeviceConfig config = device(address, 1);
    config.link.line.baudRate = m_baud;
    config.faults = faults;
    config.latencyMs = latencyMs;
    sim::Controller& c = addDevice(config);
    c.frontPanelEdit(0x4723, 0);  // run state: stop
    c.frontPanelEdit(0x471D, static_cast<std::uint16_t>(pvOffset));
    return c;
  }

  SamplingEngine::Line line() const {
    SamplingEngine::Line l{lineSettings(), framing()};
    l.settings.baudRate = m_baud;
    return l;
  }

  bool start(std::initializer_list<int> addresses, int period = 1) {
    std::size_t i = 0;
    for (RecorderSlot& s : slots) s.address = 0;
    for (int a : addresses) slots[i++].address = static_cast<std::uint8_t>(a);
    return engine->start(line(), period);
  }

  bool runUntilCycles(std::size_t n, std::int64_t limitMs = 120'000) {
    return runUntil([&] { return observed.cycles.size() >= n; }, limitMs);
  }

  // The addresses the requests went to, in order.
  std::vector<int> requestAddresses() const {
    std::vector<int> out;
    for (const auto& w : port.written()) {
      if (framing() == Framing::Rtu) {
        out.push_back(w.bytes[0]);
      } else {
        out.push_back(
            std::stoi(std::string(w.bytes.begin() + 1, w.bytes.begin() + 3), nullptr, 16));
      }
    }
    return out;
  }

  // The port is closed, the owner word free and nothing left to tick.
  void expectReleased() const {
    EXPECT_FALSE(engine->recording());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(owner, comm::PortOwner::None);
    EXPECT_FALSE(timer.active());
  }

 private:
  int m_baud;

 public:
  comm::PortOwner owner = comm::PortOwner::None;
  comm::VirtualRepeatingTimer timer;
  ClockTimeOfDay timeOfDay;
  RecorderSlots slots{};
  Observed observed;
  std::unique_ptr<SamplingEngine> engine;
};

std::vector<int> slotValues(const SampleRecord& r) {
  std::vector<int> out;
  for (int i = 0; i < kSlotCount; ++i) out.push_back(r[2 * i] << 8 | r[2 * i + 1]);
  return out;
}

TEST(RecorderOnSim, AllAddressesZeroStartsNothing) {
  RecorderOnSim r;
  r.add(1);
  EXPECT_FALSE(r.start({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(r.port.written().empty());
  EXPECT_EQ(r.engine->openError(), "");
  r.expectReleased();
  EXPECT_TRUE(r.runUntilQuiet());
  EXPECT_TRUE(r.port.written().empty());
}

TEST(RecorderOnSim, APortThatWillNotOpenStartsNothing) {
  RecorderOnSim r;
  r.add(1);
  r.port.failNextOpen("no such device");
  EXPECT_FALSE(r.start({1}));
  EXPECT_EQ(r.engine->openError(), "no such device");
  EXPECT_TRUE(r.port.written().empty());
  r.expectReleased();
  // The next start opens it.
  ASSERT_TRUE(r.start({1}));
  EXPECT_EQ(r.owner, comm::PortOwner::Recorder);
  EXPECT_EQ(r.engine->openError(), "");
  EXPECT_TRUE(r.runUntilCycles(1));
}

class BothFramings : public ::testing::TestWithParam<Framing> {};

// Addresses 0, 5, 0, 7: each cycle reads 5 then 7, and the other places hold 0 0.
TEST_P(BothFramings, OnlyConfiguredSlotsAreReadInSlotOrder) {
  RecorderOnSim r(GetParam());
  r.add(5, 900);
  r.add(7, -500);
  r.runFor(1000);  // the controllers' processes have taken the offsets
  ASSERT_TRUE(r.start({0, 5, 0, 7}));
  EXPECT_EQ(r.owner, comm::PortOwner::Recorder);
  ASSERT_TRUE(r.runUntilCycles(3));
  EXPECT_EQ(r.requestAddresses(), (std::vector<int>{5, 7, 5, 7, 5, 7}));
  EXPECT_TRUE(r.observed.messages.empty()) << r.observed.messages.front().text;
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& cycle = r.observed.cycles[i];
    EXPECT_EQ(cycle.sample, static_cast<long long>(i));
    const std::vector<int> v = slotValues(cycle.record);
    for (int empty : {0, 2, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(v[empty], 0) << empty;
    // 25.0 + 90.0 and 25.0 - 50.0, give or take the controller's noise of 0.1.
    EXPECT_NEAR(static_cast<std::int16_t>(v[1]), 1150, 1);
    EXPECT_NEAR(static_cast<std::int16_t>(v[3]), -250, 1);
    EXPECT_EQ(cycle.record[24], 'Z');
    // The time of day of the cycle's end: the virtual clock counts from midnight.
    const auto ms = cycle.atMs;
    const Bytes time{
        static_cast<std::uint8_t>(ms / 3'600'000), static_cast<std::uint8_t>(ms / 60'000 % 60),
        static_cast<std::uint8_t>(ms / 1000 % 60), static_cast<std::uint8_t>(ms % 1000 & 0xFF)};
    EXPECT_EQ(Bytes(cycle.record.begin() + 20, cycle.record.begin() + 24), time);
    EXPECT_EQ(Bytes(cycle.time.begin(), cycle.time.end()), time);
  }
  // What was stored is what was recorded, slot by slot.
  ASSERT_GE(r.observed.values.size(), 6u);
  EXPECT_EQ(r.observed.values[2].slot, 1);
  EXPECT_EQ(r.observed.values[3].slot, 3);
  EXPECT_EQ(r.observed.values[3].sample, 1);
  EXPECT_EQ(r.observed.values[3].value,
            static_cast<std::int16_t>(slotValues(r.observed.cycles[1].record)[3]));
  // Slot 0 is skipped when each next cycle begins.
  EXPECT_EQ(r.observed.skipped, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(r.observed.counted, (std::vector<long long>{1, 2, 3}));
  EXPECT_EQ(r.engine->sampleCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Framings, BothFramings, ::testing::Values(Framing::Ascii, Framing::Rtu),
                         [](const auto& info) {
                           return info.param == Framing::Ascii ? "Ascii" : "Rtu";
                         });

TEST(RecorderOnSim, TheRecordIsClearedOnlyWhenAFileTookIt) {
  for (bool file : {true, false}) {
    SCOPED_TRACE(file);
    RecorderOnSim r;
    r.add(1, 100);
    r.add(2, 200);
    r.observed.fileTakesRecords = file;
    ASSERT_TRUE(r.start({1, 2}));
    ASSERT_TRUE(r.runUntilCycles(2));
    const std::vector<int> kept = slotValues(r.engine->record());
    EXPECT_EQ(kept[0] == 0 && kept[1] == 0, file);
    EXPECT_EQ(r.engine->record()[24] == 'Z', !file);
    r.engine->stop();
    r.expectReleased();
    // A new recording without slot 1's address: its place holds 0 0 from the first record on.
    r.observed.cycles.clear();
    ASSERT_TRUE(r.start({0, 2}));
    ASSERT_TRUE(r.runUntilCycles(1));
    EXPECT_EQ(slotValues(r.observed.cycles[0].record)[0], 0);
    EXPECT_NEAR(slotValues(r.observed.cycles[0].record)[1], 450, 1);
  }
}

// A slot that fails twice, answers, and fails twice more stays; a third failure in a row gives
// it up: its place carries the marker from that cycle on and it is no longer read.
TEST(RecorderOnSim, ThreeFailuresInARowGiveASlotUp) {
  RecorderOnSim r;
  r.add(1);
  r.add(2);
  auto errorsOfSlot0 = [&] {
    return std::count_if(r.observed.messages.begin(), r.observed.messages.end(),
                         [](const auto& m) { return m.text.starts_with("DEVICE  1"); });
  };
  auto valuesOfSlot0 = [&] {
    return std::count_if(r.observed.values.begin(), r.observed.values.end(),
                         [](const auto& v) { return v.slot == 0; });
  };
  ASSERT_TRUE(r.start({1, 2}));
  ASSERT_TRUE(r.runUntilCycles(1));
  r.simLine.setPlugged(1, false);
  ASSERT_TRUE(r.runUntil([&] { return errorsOfSlot0() == 2; }));
  r.simLine.setPlugged(1, true);
  ASSERT_TRUE(r.runUntil([&] { return valuesOfSlot0() == 2; }));
  EXPECT_EQ(r.slots[0].errorCount, 0);
  r.simLine.setPlugged(1, false);
  ASSERT_TRUE(r.runUntil([&] { return errorsOfSlot0() == 4; }));
  EXPECT_EQ(r.slots[0].address, 1);
  EXPECT_EQ(r.slots[0].errorCount, 2);
  EXPECT_TRUE(r.observed.givenUp.empty());

  const std::size_t before = r.observed.cycles.size();
  ASSERT_TRUE(r.runUntil([&] { return errorsOfSlot0() == 5; }));
  EXPECT_EQ(r.observed.givenUp, std::vector<int>{0});
  EXPECT_EQ(r.slots[0].address, 0);
  EXPECT_EQ(r.slots[0].errorCount, 0);
  EXPECT_EQ(r.slots[0].failedAt, static_cast<long long>(before));
  EXPECT_EQ(r.observed.messages.back().text, "DEVICE  1Received data time out error");
  // The cycle goes on with slot 1 at the next tick, and every cycle carries the marker.
  ASSERT_TRUE(r.runUntilCycles(before + 3));
  for (std::size_t i = before; i < r.observed.cycles.size(); ++i) {
    const SampleRecord& rec = r.observed.cycles[i].record;
    EXPECT_EQ(rec[0], 0x80) << i;
    EXPECT_EQ(rec[1], 0xA5) << i;
    EXPECT_NE(slotValues(rec)[1], 0) << i;
  }
  const auto addresses = r.requestAddresses();
  const std::size_t firstOfLast = addresses.size() - 3;
  EXPECT_EQ(std::vector<int>(addresses.begin() + static_cast<long>(firstOfLast), addresses.end()),
            (std::vector<int>{2, 2, 2}));
  EXPECT_TRUE(r.engine->recording());
  EXPECT_TRUE(r.observed.stopped.empty());
  r.engine->stop();
  EXPECT_EQ(r.slots[0].failedAt, -1);
  r.expectReleased();
}

// Given up, the only slot's cycle is still recorded; then the recording stops and lets go.
TEST(RecorderOnSim, TheOnlySlotGivenUpStopsTheRecordingAndReleasesThePort) {
  RecorderOnSim r;
  r.add(4);
  ASSERT_TRUE(r.start({3}));  // nobody there
  EXPECT_EQ(r.owner, comm::PortOwner::Recorder);
  ASSERT_TRUE(r.runUntil([&] { return !r.observed.stopped.empty(); }));
  EXPECT_EQ(r.observed.stopped, std::vector<std::string>{"every device has been given up"});
  EXPECT_EQ(r.observed.causes, std::vector<StopCause>{StopCause::EverySlotGivenUp});
  EXPECT_EQ(r.observed.texts(),
            std::vector<std::string>(3, "DEVICE  1Received data time out error"));
  ASSERT_EQ(r.observed.cycles.size(), 1u);
  EXPECT_EQ(slotValues(r.observed.cycles[0].record),
            (std::vector<int>{0x80A5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.observed.counted, std::vector<long long>{1});
  EXPECT_EQ(r.port.written().size(), 3u);
  r.expectReleased();
  EXPECT_EQ(r.slots[0].failedAt, -1);
  EXPECT_TRUE(r.runUntilQuiet());
  EXPECT_EQ(r.port.written().size(), 3u);
}

// What ErrMess says for each way a transaction fails, and when it is said.
TEST(RecorderOnSim, AFailedTransactionSaysWhy) {
  struct Case {
    const char* what;
    Framing framing;
    sim::FaultConfig faults;
    const char* text;
    int atLeastMs;  // after the request left
  };
  const Case cases[] = {
      // Nothing at all: 15 ticks in ASCII.
      {"ASCII silence",
       Framing::Ascii,
       {.drop = 1.0},
       "DEVICE  1Received data time out error",
       15 * 55},
      {"RTU silence", Framing::Rtu, {.drop = 1.0}, "DEVICE  1Received data time out error", 2 * 55},
      // An RTU exception reply has no length the link knows: it ends at the silence.
      {"RTU exception", Framing::Rtu, {.exception = 1.0}, "DEVICE  1illegal data     !!!", 2 * 55},
      {"ASCII exception", Framing::Ascii, {.exception = 1.0}, "DEVICE  1illegal data     !!!", 0},
      {"ASCII other address",
       Framing::Ascii,
       {.wrongAddress = 1.0},
       "DEVICE  1 Received data does not match",
       0},
      {"RTU damaged", Framing::Rtu, {.corrupt = 1.0}, "DEVICE  1Received checksum error !!!", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecorderOnSim r(c.framing);
    r.add(1, 0, c.faults);
    ASSERT_TRUE(r.start({1}));
    ASSERT_TRUE(r.runUntil([&] { return !r.observed.messages.empty(); }));
    EXPECT_EQ(r.observed.messages[0].text, c.text);
    EXPECT_GE(r.observed.messages[0].atMs - r.port.written()[0].atMs, c.atLeastMs);
    EXPECT_EQ(r.slots[0].errorCount, 1);
    EXPECT_TRUE(r.observed.values.empty());
  }
}

TEST(RecorderOnSim, AsciiAddress200PassesTheAddressCheck) {
  RecorderOnSim r;
  r.add(200, 100);
  ASSERT_TRUE(r.start({200}));
  ASSERT_TRUE(r.runUntilCycles(2));
  EXPECT_TRUE(r.observed.messages.empty()) << r.observed.messages.front().text;
  EXPECT_NEAR(static_cast<std::int16_t>(slotValues(r.observed.cycles[1].record)[0]), 350, 1);
}

TEST(RecorderOnSim, PeriodZeroSendsEveryHalfSecond) {
  RecorderOnSim r;
  r.add(1);
  ASSERT_TRUE(r.start({1}, 0));
  EXPECT_EQ(r.timer.interval(), 500);
  ASSERT_TRUE(r.runUntil([&] { return r.port.written().size() >= 6; }));
  const auto& w = r.port.written();
  for (std::size_t i = 1; i < w.size(); ++i) EXPECT_EQ(w[i].atMs - w[i - 1].atMs, 500) << i;
}

// Replies that take longer than the period: the ticks that come meanwhile are dropped, so
// requests never crowd and the count counts cycles.
TEST(RecorderOnSim, TicksWhileAReplyIsAwaitedAreIgnored) {
  RecorderOnSim r;
  r.add(1, 0, {}, 700);  // a reply starts 700 ms after the request; the period is 500 ms
  ASSERT_TRUE(r.start({1}, 0));
  ASSERT_TRUE(r.runUntilCycles(5));
  const auto& w = r.port.written();
  for (std::size_t i = 1; i < w.size(); ++i) EXPECT_EQ(w[i].atMs - w[i - 1].atMs, 1000) << i;
  EXPECT_TRUE(r.observed.messages.empty()) << r.observed.messages.front().text;
  EXPECT_EQ(r.engine->sampleCount(), 5);
  EXPECT_EQ(r.observed.cycles.size(), 5u);
  EXPECT_EQ(w.size(), 5u + (r.engine->awaitingReply() ? 1 : 0));
}

// RTU at 19200 with two slots: the second request waits more than 20 ms after the first reply,
// and a tick meanwhile sends nothing more.
TEST(RecorderOnSim, RtuWaitsBetweenSlotsAndStaysBusy) {
  RecorderOnSim r(Framing::Rtu, 19200);
  r.add(1);
  r.add(2);
  ASSERT_TRUE(r.start({1, 2}));
  ASSERT_TRUE(r.runUntil([&] { return !r.observed.values.empty(); }));
  const std::int64_t replyAt = r.observed.values[0].atMs;
  EXPECT_EQ(r.port.written().size(), 1u);
  EXPECT_TRUE(r.engine->awaitingReply());
  r.engine->sampleTick();
  ASSERT_TRUE(r.runUntil([&] { return r.port.written().size() >= 2; }));
  EXPECT_GT(r.port.written()[1].atMs - replyAt, 20);
  ASSERT_TRUE(r.runUntilCycles(1));
  EXPECT_EQ(r.requestAddresses(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(r.observed.messages.empty()) << r.observed.messages.front().text;
}

TEST(RecorderOnSim, APortLostMidRunStopsTheRecordingAndSaysWhy) {
  RecorderOnSim r;
  r.add(1);
  r.add(2);
  ASSERT_TRUE(r.start({1, 2}));
  ASSERT_TRUE(r.runUntilCycles(2));
  // Lost while a request is in flight.
  ASSERT_TRUE(r.runUntil([&] { return r.engine->awaitingReply(); }));
  r.port.vanish("device removed");
  EXPECT_EQ(r.observed.stopped, std::vector<std::string>{"port lost: device removed"});
  EXPECT_EQ(r.observed.causes, std::vector<StopCause>{StopCause::PortLost});
  r.expectReleased();
  const std::size_t sent = r.port.written().size();
  EXPECT_TRUE(r.runUntilQuiet());
  EXPECT_EQ(r.port.written().size(), sent);
  EXPECT_EQ(r.observed.cycles.size(), 2u);
  EXPECT_TRUE(r.observed.messages.empty()) << r.observed.messages.front().text;
}

// Stop while a reply is awaited: the reply is lost with the port, and the next start begins
// afresh.
TEST(RecorderOnSim, StopDuringATransactionLetsGoAndStartsAgain) {
  RecorderOnSim r;
  r.add(1, 0, {}, 300);
  ASSERT_TRUE(r.start({1}));
  ASSERT_TRUE(r.runUntilCycles(1));
  ASSERT_TRUE(r.runUntil([&] { return r.engine->awaitingReply(); }));
  r.engine->stop();
  r.expectReleased();
  EXPECT_TRUE(r.observed.stopped.empty());
  EXPECT_TRUE(r.runUntilQuiet());
  EXPECT_EQ(r.observed.cycles.size(), 1u);

  ASSERT_TRUE(r.start({1}));
  EXPECT_EQ(r.engine->sampleCount(), 0);
  ASSERT_TRUE(r.runUntilCycles(2));
  EXPECT_EQ(r.observed.cycles[1].sample, 0);
  EXPECT_TRUE(r.observed.messages.empty()) << r.observed.messages.front().text;
}

TEST(RecorderOnSim, DestroyingTheEngineMidRunReleasesThePort) {
  RecorderOnSim r;
  r.add(1, 0, {}, 300);
  ASSERT_TRUE(r.start({1}));
  ASSERT_TRUE(r.runUntil([&] { return r.engine->awaitingReply(); }));
  r.engine.reset();
  EXPECT_FALSE(r.port.isOpen());
  EXPECT_EQ(r.owner, comm::PortOwner::None);
  EXPECT_FALSE(r.timer.active());
  EXPECT_TRUE(r.runUntilQuiet());
  EXPECT_EQ(r.port.written().size(), 1u);
}

}  // namespace
}  // namespace velkor::recorder
