// A long run with every kind of line fault: the loop keeps going and its counters add up.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velkor::monitor::scenario
