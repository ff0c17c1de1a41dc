// A long recording on a line with every kind of fault: every transaction ends once, every cycle
// holds a value or the give-up marker for each of its controllers, and the values are theirs.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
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

// Four controllers in slots 0, 1, 3 and 6, each holding its process still at its own value.
struct Controller {
  int slot;
  int address;
  int pvOffset;  // tenths added to the stopped process's 25.0
  int pv;        // what it reports, give or take its noise of 0.1
};
constexpr std::array<Controller, 4> kControllers{{
    {0, 1, 100, 350},
    {1, 2, 300, 550},
    {3, 5, -300, -50},
    {6, 9, 600, 850},
}};

// What the engine told the window, checked as it comes.
struct Books : SamplingObserver {
  void valueStored(int slot, int value, long long sample) override {
    ++values;
    storedAt[slot] = sample;
    stored[slot] = value;
    failuresInARow[slot] = 0;
    if (std::abs(value - expected[slot]) > 2 && wrongValues++ < 5) {
      ADD_FAILURE() << "slot " << slot << " recorded " << value << " for " << expected[slot]
                    << " in sample " << sample;
    }
  }
  void errorMessage(std::string_view text) override {
    ++failures;
    const int slot = engine->currentSlot();
    ++failuresInARow[slot];
    // "DEVICE ", a space and the slot's number, then why.
    const std::string prefix = "DEVICE  " + std::to_string(slot + 1);
    if (!text.starts_with(prefix)) {
      ADD_FAILURE() << text;
      return;
    }
    ++why[std::string(text.substr(prefix.size()))];
  }
  void slotGivenUp(int slot) override {
    ++givenUp;
    if (failuresInARow[slot] != 3) {
      ADD_FAILURE() << "slot " << slot << " given up after " << failuresInARow[slot];
    }
    failuresInARow[slot] = 0;
  }
  void cycleEnded(const SampleRecord& record, const TimeBytes&, long long sample,
                  bool& clearRecord) override {
    ++cycles;
    if (sample != cyclesInRun++) ADD_FAILURE() << "sample " << sample;
    // Each place holds what its controller answered in this cycle, or the marker once it has
    // been given up; a place without an address stays 0 0.
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const int value = valueOf(record, slot);
      bool good = true;
      if (expected[slot] == kNoController) {
        good = value == 0;
      } else if ((*slots)[static_cast<std::size_t>(slot)].failedAt != -1) {
        good = value == kErrorMarker;
      } else {
        good = storedAt[slot] == sample && value == stored[slot];
      }
      if (!good && lostSamples++ < 5) {
        ADD_FAILURE() << "slot " << slot << " holds " << value << " in sample " << sample;
      }
    }
    clearRecord = true;  // as a file takes it
  }
  void sampleCounted(long long count) override {
    if (count != cyclesInRun) ADD_FAILURE() << "counted " << count;
  }
  void recordingStopped(StopCause cause, std::string_view reason) override {
    ++stoppedByThemselves;
    EXPECT_EQ(cause, StopCause::EverySlotGivenUp);
    EXPECT_EQ(reason, "every device has been given up");
  }

  void newRun() {
    cyclesInRun = 0;
    failuresInARow.fill(0);
    storedAt.fill(-1);
  }

  static constexpr int kNoController = 1 << 20;
  const SamplingEngine* engine = nullptr;
  const RecorderSlots* slots = nullptr;
  std::array<int, kSlotCount> expected{};
  std::array<long long, kSlotCount> storedAt{};
  std::array<int, kSlotCount> stored{};
  std::array<int, kSlotCount> failuresInARow{};
  long long cyclesInRun = 0;
  std::map<std::string, int> why;
  long long values = 0;
  long long failures = 0;
  long long cycles = 0;
  int givenUp = 0;
  int stoppedByThemselves = 0;
  int wrongValues = 0;
  int lostSamples = 0;
};

class RecorderSoak : public testing::SimOnClock {
 public:
  explicit RecorderSoak(Framing framing)
      : SimOnClock(Options{.framing = framing, .seed = 23}),
        timer(clock),
        timeOfDay(clock),
        engine(std::make_unique<SamplingEngine>(port, clock, timer, timeOfDay, slots, books)) {
    timer.setHandler([this] { engine->sampleTick(); });
    engine->link().setOwnerWord(&owner);
    books.engine = engine.get();
    books.slots = &slots;
    books.expected.fill(Books::kNoController);
    for (const Controller& c : kControllers) books.expected[c.slot] = c.pv;
  }

  // The window's Start: the addresses from the boxes.
  bool start() {
    for (RecorderSlot& s : slots) s.address = 0;
    for (const Controller& c : kControllers) {
      slots[static_cast<std::size_t>(c.slot)].address = static_cast<std::uint8_t>(c.address);
    }
    books.newRun();
    ++starts;
    return engine->start({lineSettings(), framing()}, 0);
  }

  // The window's Stop; a reply awaited goes with the port.
  void stop() {
    if (engine->link().awaitingReply()) ++abandoned;
    engine->stop();
  }

  comm::PortOwner owner = comm::PortOwner::None;
  comm::VirtualRepeatingTimer timer;
  ClockTimeOfDay timeOfDay;
  RecorderSlots slots{};
  Books books;
  std::unique_ptr<SamplingEngine> engine;
  int starts = 0;
  int abandoned = 0;
};

// 10% of replies go wrong in every way the simulator knows, late ones landing in the
// transaction after theirs. Recordings run until every controller has been given up, or until
// the technician stops them; then the next one starts.
TEST(RecorderSoak, EveryFaultKindLosesNoSampleBeyondTheGiveUpRules) {
  for (Framing framing : {Framing::Ascii, Framing::Rtu}) {
    const bool ascii = framing == Framing::Ascii;
    SCOPED_TRACE(ascii ? "ASCII" : "RTU");
    const auto started = std::chrono::steady_clock::now();
    RecorderSoak r(framing);
    const sim::FaultConfig faults{.drop = 0.015,
                                  .corrupt = 0.015,
                                  .truncate = 0.015,
                                  .garbage = 0.01,
                                  .wrongAddress = 0.01,
                                  .exception = 0.01,
                                  .delay = 0.01,
                                  .split = 0.015,
                                  .delayMs = 2000};
    for (const Controller& c : kControllers) {
      sim::DeviceConfig config = r.device(c.address, 1);
      config.faults = faults;
      config.latencyMs = 2 + c.slot;
      sim::Controller& device = r.addDevice(config);
      device.frontPanelEdit(0x4723, 0);  // run state: stop
      device.frontPanelEdit(0x471D, static_cast<std::uint16_t>(c.pvOffset));
    }
    r.runFor(1000);  // the processes have taken their offsets

    const std::size_t total = 50'000;  // per framing
    ASSERT_TRUE(r.start());
    int round = 0;
    while (r.port.written().size() < total) {
      const std::size_t target = r.port.written().size() + 500;
      ASSERT_TRUE(r.runUntil(
          [&] { return r.port.written().size() >= target || !r.engine->recording(); }, 600'000))
          << "the recording stalled";
      if (!r.engine->recording()) {
        // It ended by itself: the line is free again.
        EXPECT_FALSE(r.port.isOpen());
        EXPECT_EQ(r.owner, comm::PortOwner::None);
        EXPECT_FALSE(r.timer.active());
        ASSERT_TRUE(r.start());
      } else if (++round % 37 == 0) {
        r.stop();
        ASSERT_TRUE(r.start());
      }
    }

    // Still alive: cycles come with every controller's value.
    const long long cyclesBefore = r.books.cycles;
    const long long valuesBefore = r.books.values;
    r.stop();
    ASSERT_TRUE(r.start());
    ASSERT_TRUE(r.runUntil([&] { return r.books.cycles >= cyclesBefore + 20; }));
    EXPECT_GE(r.books.values, valuesBefore + 20 * 4 - 4 * 3);
    r.stop();
    EXPECT_FALSE(r.port.isOpen());
    EXPECT_EQ(r.owner, comm::PortOwner::None);
    EXPECT_FALSE(r.timer.active());

    // Every transaction ended once: by a value, by a failure, or with the port at a stop.
    const std::size_t sent = r.port.written().size();
    EXPECT_EQ(sent, static_cast<std::size_t>(r.books.values + r.books.failures + r.abandoned));
    EXPECT_EQ(r.books.lostSamples, 0);
    EXPECT_EQ(r.books.wrongValues, 0);
    // Every recording ended, by itself when the last controller was given up or by Stop.
    EXPECT_EQ(r.starts, r.books.stoppedByThemselves + round / 37 + 2);
    EXPECT_GT(r.books.stoppedByThemselves, 0);
    EXPECT_GE(r.books.givenUp, 4 * r.books.stoppedByThemselves);
    // About one transaction in ten failed.
    EXPECT_GT(r.books.failures, static_cast<long long>(sent / 25));
    EXPECT_LT(r.books.failures, static_cast<long long>(sent / 5));
    for (const char* text :
         {"Received data time out error", "Received checksum error !!!", "illegal data     !!!"}) {
      EXPECT_GT(r.books.why[text], 0) << text;
    }
    EXPECT_GT(r.books.why[" Received data does not match"], 0);

    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    std::printf(
        "[ soak ] recorder %s: %zu transactions in %lld ms (%lld s virtual), %lld cycles, %lld "
        "failures, %d given up, %d recordings (%d ended by themselves, %d requests abandoned at "
        "a stop)\n",
        ascii ? "ASCII" : "RTU", sent, static_cast<long long>(ms),
        static_cast<long long>(r.clock.nowMs() / 1000), r.books.cycles, r.books.failures,
        r.books.givenUp, r.starts, r.books.stoppedByThemselves, r.abandoned);
    for (const auto& [text, count] : r.books.why) {
      std::printf("[ soak ]   %6d \"%s\"\n", count, text.c_str());
    }
  }
}

}  // namespace
}  // namespace velkor::recorder
