// Long runs with every kind of line fault: the loop keeps going, its counters add up, and every
// job raised on it ends.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "monitor/menu_jobs.h"
#include "monitor/transfer_jobs.h"
#include "monitor/write_jobs.h"
#include "support/engine_on_sim.h"

namespace velkor::monitor::scenario {
namespace {

TEST(MonitorSoak, HundredThousandTransactionsWithTenPercentFaults) {
  // Fifty thousand in each framing.
  for (comm::Framing framing : {comm::Framing::Ascii, comm::Framing::Rtu}) {
    EngineOnSim e(framing, 7);
    // 10% of replies go wrong in some way. A foreign address is left out, as it rests the loop
    // on purpose; late replies come within the time-out, since one arriving after it answers the
    // next request (to another controller: a foreign address again).
    const int lateMs = framing == comm::Framing::Ascii ? 500 : 60;
    const sim::FaultConfig faults{.drop = 0.02,
                                  .corrupt = 0.02,
                                  .truncate = 0.02,
                                  .garbage = 0.01,
                                  .exception = 0.01,
                                  .delay = 0.01,
                                  .split = 0.01,
                                  .delayMs = lateMs};
    for (int address = 1; address <= 4; ++address) {
      e.addDevice(address, address == 1 ? 6 : address == 2 ? 1 : address == 3 ? 2 : 0, faults);
    }
    e.connect({0, 1, 2, 3});
    const std::size_t total = 50'000;  // per framing
    std::size_t reconnects = 0;
    while (e.requestsSent() < total) {
      const std::size_t before = e.requestsSent();
      e.runRequests(1000);
      // A technician connects a dropped controller again.
      for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!e.state.Slots[slot].Connected) {
          e.engine.toggleSlot(slot, e.addresses);
          ++reconnects;
        }
      }
      ASSERT_GT(e.requestsSent(), before) << "the loop stopped";
    }
    EXPECT_EQ(e.state.ConnectedCount, 4);
    EXPECT_TRUE(e.state.AwaitingReply || e.binding.link().busy());
    int execs = 0;
    int errors = 0;
    for (const Slot& s : e.state.Slots) {
      execs += s.ExecCount;
      errors += s.ErrorCount;
    }
    // Every turn sent a request (these families have no gaps), and every failure was counted once.
    EXPECT_EQ(static_cast<std::size_t>(execs), e.requestsSent());
    EXPECT_EQ(errors, e.observed.errors);
    EXPECT_GT(errors, static_cast<int>(total / 50));
    EXPECT_LE(reconnects, 10u);
    for (const Slot& s : e.state.Slots) EXPECT_NE(s.FamilyTag, kUnknownFamily);
  }
}

// What the engine told the screens, tallied.
struct Tally : MonitorObserver {
  void pollReply(int slot, Kind, std::span<const int>) override { ++polls[slot]; }
  void errorMessage(std::string_view text) override { ++messages[std::string(text)]; }
  void errorCountsChanged() override { ++errors; }
  void slotDropped(int) override { ++dropped; }
  void pollingStopped() override { ++stopped; }

  int said(std::string_view text) const {
    const auto it = messages.find(std::string(text));
    return it == messages.end() ? 0 : it->second;
  }
  int saidInAll() const {
    int n = 0;
    for (const auto& [text, count] : messages) n += count;
    return n;
  }

  std::array<int, kSlotCount> polls{};
  std::map<std::string, int> messages;
  int errors = 0;
  int dropped = 0;
  int stopped = 0;
};

// The monitor's line, counting how each transaction ended as the link told it.
class CountingBinding : public MonitorLinkBinding {
 public:
  using MonitorLinkBinding::MonitorLinkBinding;
  void onReplyComplete() override {
    ++replies;
    MonitorLinkBinding::onReplyComplete();
  }
  void onTimeout() override {
    ++timeouts;
    MonitorLinkBinding::onTimeout();
  }
  void onBroadcastWaitEnded() override {
    ++broadcastWaits;
    MonitorLinkBinding::onBroadcastWaitEnded();
  }
  std::size_t replies = 0;
  std::size_t timeouts = 0;
  std::size_t broadcastWaits = 0;
};

// Every job raised, and each end it reported.
struct JobLedger {
  struct Entry {
    std::string kind;
    std::vector<JobEnd> ends;
  };
  JobReport report(const std::string& kind) {
    const std::size_t id = entries.size();
    entries.push_back({kind, {}});
    return {{}, [this, id](JobEnd end, std::string_view) { entries[id].ends.push_back(end); }};
  }
  int count(const std::string& kind, JobEnd end) const {
    int n = 0;
    for (const Entry& e : entries) {
      for (JobEnd x : e.ends) n += e.kind == kind && x == end;
    }
    return n;
  }
  std::vector<Entry> entries;
};

class FaultSoak : public velkor::testing::SimOnClock {
 public:
  FaultSoak(comm::Framing framing, std::uint32_t seed)
      : SimOnClock(Options{.framing = framing, .seed = seed}),
        binding(port, clock),
        engine(state, binding, tally) {
    ResetMonitor(state);
    binding.setEngine(&engine);
    binding.setLine({lineSettings(), framing});
  }

  // Runs until n more requests went on the line, or the loop came to rest.
  void run(std::size_t n) {
    const std::size_t target = port.written().size() + n;
    while (port.written().size() < target && clock.runNext(clock.nowMs() + 60'000)) {
    }
  }

  // A technician who sees a controller dropped connects it again, and starts a resting loop.
  void mend() {
    if (state.Resting) {
      ++restarts;
      engine.restart();
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (!state.Slots[slot].Connected) {
        engine.toggleSlot(slot, addresses);
        ++reconnects;
      }
    }
  }

  // One job on the selected controller, of the next kind in turn.
  void raiseJob(int turn) {
    const int slot = state.SelectedSlot;
    const int model = state.selected().modelCode();
    switch (turn % 7) {
      case 0:
        engine.raise(std::make_unique<WriteJob>(slot, 0x4706, turn % 90, WriteJob::Options{},
                                                jobs.report("write")));
        break;
      case 1: {
        std::vector<WriteStep> steps;
        for (int i = 0; i < 12; ++i) steps.push_back({0x4706, (turn + i) % 90});
        engine.raise(std::make_unique<WriteSequenceJob>(slot, "download", steps, false,
                                                        jobs.report("download")));
        break;
      }
      case 2:
        engine.raise(std::make_unique<UploadJob>(slot, jobs.report("upload")));
        break;
      case 3:
        engine.raise(std::make_unique<MenuReadAllJob>(slot, nullptr, jobs.report("menu read")));
        break;
      case 4:
        if (model < 0) break;
        engine.raise(std::make_unique<RampSoakReadJob>(slot, model, jobs.report("ramp/soak read")));
        break;
      case 5: {
        // To every controller at once: the end of each wait stands for the echo.
        const std::vector<WriteStep> steps{{0x4706, 40}, {0x4706, 41}, {0x4706, 42}};
        engine.raise(std::make_unique<WriteSequenceJob>(slot, "download to all", steps, true,
                                                        jobs.report("download to all")));
        break;
      }
      case 6:
        engine.raise(std::make_unique<MenuReadOneJob>(slot, menuItemCode(turn % kMenuItemCount),
                                                      nullptr, jobs.report("menu read one")));
        break;
    }
  }

  std::array<int, kSlotCount> addresses{1, 2, 3, 4};
  CountingBinding binding;
  MonitorState state;
  Tally tally;
  MonitorEngine engine;
  JobLedger jobs;
  int restarts = 0;
  int reconnects = 0;
};

// 10% of replies go wrong in every way the simulator knows: lost, damaged, cut short, trailed by
// noise, from a foreign address, refused, split, or so late that they land in a later
// transaction. Meanwhile the technician keeps a job running on the selected controller, now and
// then selects another one, connects dropped controllers again and restarts a resting loop.
TEST(MonitorSoak, EveryFaultKindWithJobsRunningKeepsTheBooks) {
  for (comm::Framing framing : {comm::Framing::Ascii, comm::Framing::Rtu}) {
    const bool ascii = framing == comm::Framing::Ascii;
    SCOPED_TRACE(ascii ? "ASCII" : "RTU");
    const auto started = std::chrono::steady_clock::now();
    FaultSoak e(framing, 11);
    // A late reply comes after the time-out (990 ms in ASCII, 110 ms in RTU).
    const sim::FaultConfig faults{.drop = 0.015,
                                  .corrupt = 0.015,
                                  .truncate = 0.015,
                                  .garbage = 0.01,
                                  .wrongAddress = 0.01,
                                  .exception = 0.01,
                                  .delay = 0.01,
                                  .split = 0.015,
                                  .delayMs = 2000};
    const int models[kSlotCount] = {6, 1, 2, 0};
    for (int slot = 0; slot < kSlotCount; ++slot) {
      sim::DeviceConfig config = e.device(slot + 1, models[slot]);
      config.faults = faults;
      config.latencyMs = 2 + slot;
      e.addDevice(config);
    }
    for (int slot = 0; slot < kSlotCount; ++slot) e.engine.toggleSlot(slot, e.addresses);

    const std::size_t total = 50'000;  // per framing
    int round = 0;
    int turn = 0;
    int stalls = 0;
    int episodes = 0;
    while (e.port.written().size() < total) {
      const std::size_t before = e.port.written().size();
      e.run(500);
      // A round may end at once when the first reply after a restart comes from a foreign
      // address too; not for long.
      stalls = e.port.written().size() > before ? 0 : stalls + 1;
      ASSERT_TRUE(stalls == 0 || e.state.Resting) << "the loop stopped";
      ASSERT_LT(stalls, 4) << "the loop rests at every restart";
      e.mend();
      if (++round % 13 == 0) e.engine.selectSlot((e.state.SelectedSlot + 1) % kSlotCount);
      // Now and then a controller is unplugged for a while: its slot is dropped, connected
      // again, dropped again, until it is back.
      const int unplugged = round / 40 % kSlotCount + 1;
      if (round % 40 == 20) {
        e.simLine.setPlugged(unplugged, false);
        ++episodes;
      }
      if (round % 40 == 23) e.simLine.setPlugged(unplugged, true);
      if (!e.engine.hasJobs()) e.raiseJob(turn++);
    }

    // Every transaction ended once, by a reply, a time-out or the end of a broadcast's wait,
    // and each request was counted once, on its controller.
    const std::size_t sent = e.port.written().size();
    const comm::MonitorLink& link = e.binding.link();
    const std::size_t inFlight = link.awaitingReply() || link.graceWait() ? 1 : 0;
    EXPECT_EQ(sent, e.binding.replies + e.binding.timeouts + e.binding.broadcastWaits + inFlight);
    int execs = 0;
    int errors = 0;
    for (const Slot& s : e.state.Slots) {
      execs += s.ExecCount;
      errors += s.ErrorCount;
    }
    EXPECT_EQ(static_cast<std::size_t>(execs), sent + (link.waitingForPause() ? 1 : 0));
    // Every failure was counted once and said once; a foreign address only rests the loop.
    const int rests = e.tally.said(comm::msg::AddressNotCorrect);
    EXPECT_EQ(errors, e.tally.errors);
    EXPECT_EQ(errors, e.tally.saidInAll() - rests);
    EXPECT_EQ(rests, e.restarts + (e.state.Resting ? 1 : 0));
    EXPECT_EQ(static_cast<std::size_t>(e.tally.said(comm::msg::ReceivedTimeout)),
              e.binding.timeouts);
    EXPECT_EQ(e.tally.said(kNotSentMessage), 0);
    const std::size_t failedReplies = static_cast<std::size_t>(errors) - e.binding.timeouts;
    EXPECT_LE(failedReplies + static_cast<std::size_t>(rests), e.binding.replies);
    // Each kind of fault showed as what it is.
    for (std::string_view text :
         {comm::msg::ReceivedTimeout, comm::msg::ChecksumError, comm::msg::AddressNotCorrect}) {
      EXPECT_GT(e.tally.said(text), 0) << text;
    }
    EXPECT_GT(e.tally.said(" Read error : illegal data     !!!"), 0);
    EXPECT_GT(e.tally.said("Write error : illegal data     !!!"), 0);
    if (ascii) {
      EXPECT_GT(e.tally.said(comm::msg::FormatError), 0);
    }
    // About one transaction in ten failed; far more would mean failures feeding failures.
    EXPECT_GT(errors, static_cast<int>(sent / 25));
    EXPECT_LT(errors, static_cast<int>(sent / 5));
    // Slots went only by being dropped, and came back only by being connected again.
    int notConnected = 0;
    for (const Slot& s : e.state.Slots) notConnected += !s.Connected;
    EXPECT_EQ(e.reconnects + notConnected, e.tally.dropped);
    EXPECT_GE(e.tally.dropped, episodes);
    EXPECT_EQ(e.tally.stopped, 0);

    // The loop is alive: every controller is polled again with good replies.
    const std::array<int, kSlotCount> pollsBefore = e.tally.polls;
    for (int i = 0; i < 8; ++i) {
      e.mend();
      e.run(250);
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
      EXPECT_GT(e.tally.polls[slot], pollsBefore[slot]) << slot;
      EXPECT_NE(e.state.Slots[slot].FamilyTag, kUnknownFamily) << slot;
    }

    // The monitor closes: whatever was still queued ends, and every job raised ended once.
    e.engine.stop();
    EXPECT_FALSE(e.engine.hasJobs());
    EXPECT_FALSE(e.port.isOpen());
    for (std::size_t id = 0; id < e.jobs.entries.size(); ++id) {
      EXPECT_EQ(e.jobs.entries[id].ends.size(), 1u) << id << " " << e.jobs.entries[id].kind;
    }
    for (const char* kind : {"write", "download", "upload", "ramp/soak read", "download to all"}) {
      EXPECT_GT(e.jobs.count(kind, JobEnd::Finished), 0) << kind;
    }

    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
    std::printf(
        "[ soak ] monitor %s: %zu transactions in %lld ms (%lld s virtual), %d errors, "
        "%d rests, %d slots dropped (%d unplugged), %zu jobs\n",
        ascii ? "ASCII" : "RTU", e.port.written().size(), static_cast<long long>(ms),
        static_cast<long long>(e.clock.nowMs() / 1000), errors,
        e.tally.said(comm::msg::AddressNotCorrect), e.tally.dropped, episodes,
        e.jobs.entries.size());
    for (const auto& [text, count] : e.tally.messages) {
      std::printf("[ soak ]   %6d \"%s\"\n", count, text.c_str());
    }
    for (const char* kind : {"write", "download", "upload", "menu read", "ramp/soak read",
                             "download to all", "menu read one"}) {
      std::printf("[ soak ]   %-16s finished %d, failed %d, stopped %d\n", kind,
                  e.jobs.count(kind, JobEnd::Finished), e.jobs.count(kind, JobEnd::Failed),
                  e.jobs.count(kind, JobEnd::Stopped));
    }
  }
}

// A controller whose every reply arrives damaged is neither given up nor skipped: only silence
// drops a slot, and any byte received counts as an answer. Its request is asked again and again,
// each failure counted and said, and the others wait until the technician disconnects it; then
// the loop moves on at once.
TEST(MonitorSoak, AControllerThatGarblesEveryReplyIsAskedUntilItIsDisconnected) {
  {
    // In RTU every flipped bit fails the CRC; in ASCII a damaged CR still leaves a good reply.
    FaultSoak e(comm::Framing::Rtu, 5);
    e.addDevice(e.device(1, 6));
    sim::DeviceConfig garbling = e.device(2, 1);
    garbling.faults.corrupt = 1.0;  // one bit of every reply flipped
    e.addDevice(garbling);
    e.engine.toggleSlot(0, e.addresses);
    e.run(100);
    ASSERT_GT(e.tally.polls[0], 50);
    e.engine.toggleSlot(1, e.addresses);
    e.run(5);
    const std::size_t from = e.port.written().size();
    const std::vector<std::uint8_t> asked = e.port.written().back().bytes;
    const int pollsOfSlot0 = e.tally.polls[0];
    const int errorsBefore = e.state.Slots[1].ErrorCount;

    e.run(10'000);
    ASSERT_EQ(e.port.written().size(), from + 10'000);
    for (std::size_t i = from; i < e.port.written().size(); ++i) {
      ASSERT_EQ(e.port.written()[i].bytes, asked) << i;
    }
    // The last request is still on the line; the one on it at the start is counted.
    EXPECT_EQ(e.state.Slots[1].ErrorCount - errorsBefore, 10'000);
    EXPECT_EQ(e.tally.said(comm::msg::ChecksumError), e.state.Slots[1].ErrorCount);
    EXPECT_TRUE(e.state.Slots[1].Connected);
    EXPECT_EQ(e.tally.dropped, 0);
    EXPECT_EQ(e.tally.polls[0], pollsOfSlot0);

    // Disconnected, it is not asked again once the request on the line has failed.
    e.engine.toggleSlot(1, e.addresses);
    e.run(100);
    EXPECT_EQ(e.state.Slots[1].ErrorCount - errorsBefore, 10'001);
    EXPECT_GT(e.tally.polls[0], pollsOfSlot0 + 90);
    for (std::size_t i = from + 10'000; i < e.port.written().size(); ++i) {
      EXPECT_NE(e.port.written()[i].bytes, asked) << i;
    }
  }
}

// Let go while its request runs out of time, a silent controller leaves no time-outs in a row to
// the next one: that one is still dropped only at its own fourth.
TEST(MonitorSoak, ASlotLetGoMidTimeOutsLeavesNoneToTheNext) {
  FaultSoak e(comm::Framing::Ascii, 3);
  e.addDevice(e.device(1, 6));
  e.addDevice(e.device(2, 1));
  e.engine.toggleSlot(0, e.addresses);
  e.engine.toggleSlot(1, e.addresses);
  e.run(200);
  ASSERT_EQ(e.tally.dropped, 0);
  e.simLine.setPlugged(1, false);
  e.simLine.setPlugged(2, false);
  ASSERT_TRUE(e.runUntil([&] { return e.state.TimeoutCount == 2; }));
  const int letGo = e.engine.requestSlot();
  const int other = 1 - letGo;
  e.engine.toggleSlot(letGo, e.addresses);

  const std::size_t from = e.port.written().size();
  ASSERT_TRUE(e.runUntil([&] { return !e.state.Slots[other].Connected; }));
  EXPECT_EQ(e.tally.dropped, 1);
  // The request on the line when it was let go, then four to the other one.
  const std::uint8_t otherAddress = other == 0 ? '1' : '2';
  int toOther = 0;
  for (std::size_t i = from; i < e.port.written().size(); ++i) {
    toOther += e.port.written()[i].bytes[2] == otherAddress;
  }
  EXPECT_EQ(e.port.written().size() - from, 4u);
  EXPECT_EQ(toOther, 4);
  EXPECT_FALSE(e.port.isOpen());
}

}  // namespace
}  // namespace velkor::monitor::scenario
