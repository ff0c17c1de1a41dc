// The monitor loop against simulated controllers: identification, the parameter cycle, jobs,
// and the ways a transaction fails.
#include <gtest/gtest.h>

#include <algorithm>

#include "monitor/menu_jobs.h"
#include "monitor/transfer_jobs.h"
#include "monitor/write_jobs.h"
#include "support/engine_on_sim.h"

namespace velkor::monitor::scenario {
namespace {

class BothFramings : public ::testing::TestWithParam<comm::Framing> {};

// Four controllers of models 6, 1, 2 and 0 sit at addresses 1 to 4. The expected tags below follow
// the slots in the order the devices were added. After 300 requests, every slot must be identified
// and no slot may have counted an error.
TEST_P(BothFramings, FourFamiliesIdentifyAndStayPolled) {
  EngineOnSim e(GetParam());
  e.addDevice(1, 6);
  e.addDevice(2, 1);
  e.addDevice(3, 2);
  e.addDevice(4, 0);
  // All four slots are connected at once, so identification and polling of every family share one
  // loop.
  e.connect({0, 1, 2, 3});
  e.runRequests(300);
  EXPECT_EQ(e.state.Slots[0].FamilyTag, 71);
  EXPECT_EQ(e.state.Slots[1].FamilyTag, 66);
  EXPECT_EQ(e.state.Slots[2].FamilyTag, 67);
  EXPECT_EQ(e.state.Slots[3].FamilyTag, 65);
  EXPECT_EQ(e.state.ConnectedCount, 4);
  int errors = 0;
  for (const Slot& s : e.state.Slots) errors += s.ErrorCount;
  // On failure, the last engine message is printed as a hint. The empty() check keeps back() off
  // an empty vector.
  EXPECT_EQ(errors, 0) << (e.observed.messages.empty() ? "" : e.observed.messages.back());
  // Every slot was asked for its PV (kind 3) more than once.
  for (int slot = 0; slot < 4; ++slot) {
    // Counting every recorded PV poll of the slot and asking for more than one shows the slot kept
    // being polled after identification, not just reached once.
    const auto pv = std::count_if(e.observed.polls.begin(), e.observed.polls.end(),
                                  [&](const auto& p) { return p.slot == slot && p.kind == 3; });
    EXPECT_GT(pv, 1) << slot;
  }
}

// The name generator makes each instance end in /Ascii or /Rtu instead of a numeric index.
INSTANTIATE_TEST_SUITE_P(Framings, BothFramings,
                         ::testing::Values(comm::Framing::Ascii, comm::Framing::Rtu),
                         [](const auto& info) {
                           return info.param == comm::Framing::Ascii ? "Ascii" : "Rtu";
                         });

// The fifth addDevice argument sets the controller's security level. With level 2 no poll of kind
// 12 or above may appear. With level 8, kinds 15 to 19 must appear, in that order.
TEST(MonitorOnSim, LockedModel2NeverEntersTheParameterCycle) {
  for (int level : {2, 8}) {
    EngineOnSim e;
    e.addDevice(1, 2, {}, std::nullopt, level);
    e.connect({0});
    e.runRequests(80);
    std::vector<int> kinds;
    for (const auto& p : e.observed.polls) {
      // Each distinct kind of 12 or more is kept once, in the order it was first polled, so the
      // equality below also checks the order.
      if (p.kind >= 12 && std::find(kinds.begin(), kinds.end(), p.kind) == kinds.end()) {
        kinds.push_back(p.kind);
      }
    }
    // Four only separates the two levels tried here; the test does not probe the exact threshold.
    if (level < 4) {
      EXPECT_TRUE(kinds.empty()) << level;
    } else {
      EXPECT_EQ(kinds, (std::vector<int>{15, 16, 17, 18, 19})) << level;
    }
    EXPECT_EQ(e.state.Slots[0].SecurityLevel, level);
    EXPECT_EQ(e.state.Slots[0].ErrorCount, 0) << level;
  }
}

// The firmware decides the upload's shape. For 0x0250 the test expects 138 stored callbacks and a
// trailer at byte 296; for 0x0249, 108 stored and the trailer at byte 256.
TEST(MonitorOnSim, Model6UploadLengthFollowsTheFirmware) {
  for (std::uint16_t firmware : {0x0249, 0x0250}) {
    EngineOnSim e;
    e.addDevice(1, 6, {}, firmware);
    e.connect({0});
    e.runRequests(30);
    // The engine decodes the status replies itself: it knows the firmware it schedules by.
    ASSERT_EQ(e.state.Slots[0].FirmwareVersion, firmware);
    std::vector<JobEnd> ends;
    int stored = 0;
    ASSERT_TRUE(e.engine.raise(std::make_unique<UploadJob>(
        0, JobReport{[&](int) { ++stored; },
                     [&](JobEnd end, std::string_view) { ends.push_back(end); }})));
    // Steps one request at a time and stops as soon as the job reports an end, with at most 200
    // requests.
    for (int i = 0; i < 200 && ends.empty(); ++i) e.runRequests(1);
    EXPECT_EQ(ends, std::vector<JobEnd>{JobEnd::Finished});
    EXPECT_EQ(stored, firmware >= 0x250 ? 138 : 108);
    const std::size_t trailer = firmware >= 0x250 ? 296 : 256;
    // The trailer starts with 71, the tag model 6 identifies with. Two bytes on comes the
    // firmware's low byte, e.g. 0x50 for 0x0250.
    EXPECT_EQ(e.state.Parameters.bytes[trailer], 71);
    EXPECT_EQ(e.state.Parameters.bytes[trailer + 2], firmware & 0xFF);
  }
}

TEST(MonitorOnSim, ByteStreamUploadFillsTheBufferFromTheMemoryWindow) {
  EngineOnSim e;
  e.addDevice(1, 1);
  e.connect({0});
  e.runRequests(30);
  std::vector<JobEnd> ends;
  int stored = 0;
  ASSERT_TRUE(e.engine.raise(std::make_unique<UploadJob>(
      0, JobReport{[&](int) { ++stored; },
                   [&](JobEnd end, std::string_view) { ends.push_back(end); }})));
  e.runRequests(300);
  EXPECT_EQ(ends, std::vector<JobEnd>{JobEnd::Finished});
  // 256 store callbacks for model 1, and the byte after them holds 66, the tag this family
  // identifies with.
  EXPECT_EQ(stored, 256);
  EXPECT_EQ(e.state.Parameters.bytes[256], 66);
  // At least one nonzero byte among the first 256, so a buffer holding only zeros fails.
  EXPECT_TRUE(std::any_of(e.state.Parameters.bytes.begin(), e.state.Parameters.bytes.begin() + 256,
                          [](std::uint8_t b) { return b != 0; }));
}

TEST(MonitorOnSim, MenuReadAllReadsEveryItem) {
  EngineOnSim e;
  e.addDevice(1, 6);
  e.connect({0});
  e.runRequests(10);
  std::vector<JobEnd> ends;
  int rows = 0;
  ASSERT_TRUE(e.engine.raise(std::make_unique<MenuReadAllJob>(
      0, [&](int) { ++rows; },
      JobReport{{}, [&](JobEnd end, std::string_view) { ends.push_back(end); }})));
  e.runRequests(600);
  EXPECT_EQ(ends, std::vector<JobEnd>{JobEnd::Finished});
  // The row callback counts separately from the JobReport, whose store callback is left empty;
  // model 6 must yield 93 rows.
  EXPECT_EQ(rows, 93);
  EXPECT_EQ(e.state.Slots[0].ErrorCount, 0);
}

TEST(MonitorOnSim, SilentControllerIsDroppedAfterFourTimeouts) {
  EngineOnSim e;
  // With every reply dropped, the slot must be given up after exactly four requests. The port then
  // closes and polling stops once.
  e.addDevice(1, 6, {.drop = 1.0});
  e.connect({0});
  const std::int64_t start = e.clock.nowMs();
  e.runRequests(10);
  EXPECT_EQ(e.requestsSent(), 4u);
  EXPECT_FALSE(e.state.Slots[0].Connected);
  EXPECT_FALSE(e.port.isOpen());
  EXPECT_EQ(e.observed.stopped, 1);
  // Four waits of 18 ticks of 55 ms in ASCII.
  EXPECT_GE(e.clock.nowMs() - start, 4 * 18 * 55);
}

TEST(MonitorOnSim, CorruptedRepliesRepeatWithoutLimit) {
  // Every changed byte of an RTU reply breaks its CRC.
  EngineOnSim e(comm::Framing::Rtu);
  // Unlike silence, damage never drops the slot: 50 requests give 50 errors, and the slot stays
  // connected.
  e.addDevice(1, 6, {.corrupt = 1.0});
  e.connect({0});
  e.runRequests(50);
  EXPECT_TRUE(e.state.Slots[0].Connected);
  EXPECT_EQ(e.state.Slots[0].ErrorCount, 50);
  EXPECT_EQ(e.state.Slots[0].FamilyTag, kUnknownFamily);  // never got through identification
  EXPECT_EQ(e.observed.messages.back(), "Received checksum error !!!");
}

TEST(MonitorOnSim, ForeignAddressRestsTheLoop) {
  EngineOnSim e;
  e.addDevice(1, 6, {.wrongAddress = 1.0});
  e.connect({0});
  // Resting, the loop leaves nothing due on the line: no timer, no bytes on their way.
  ASSERT_TRUE(e.runUntilQuiet());
  EXPECT_EQ(e.requestsSent(), 1u);
  EXPECT_EQ(e.observed.messages.back(), "Address not correct");
  EXPECT_TRUE(e.state.Slots[0].Connected);
}

TEST(MonitorOnSim, CloseDuringATransactionWaitsForIt) {
  EngineOnSim e;
  e.addDevice(1, 6, {.delay = 1.0, .delayMs = 400});
  e.connect({0});
  // The 400 ms delay keeps the first transaction open. Closing is refused for now (false), and
  // closed stays 0 until that reply ends and the loop goes quiet.
  EXPECT_FALSE(e.engine.requestClose());
  EXPECT_EQ(e.observed.closed, 0);
  ASSERT_TRUE(e.runUntilQuiet());
  EXPECT_EQ(e.observed.closed, 1);
  EXPECT_EQ(e.requestsSent(), 1u);
  EXPECT_FALSE(e.port.isOpen());
}

TEST(MonitorOnSim, RtuPausesOnlyWithTwoOrMoreSlots) {
  // Both devices exist in both runs; only the number of connected slots changes. One slot must
  // give gaps under 20 ms between writes, two slots gaps over 20 ms.
  for (int slots : {1, 2}) {
    EngineOnSim e(comm::Framing::Rtu);
    e.addDevice(1, 6);
    e.addDevice(2, 6);
    if (slots == 1) {
      e.connect({0});
    } else {
      e.connect({0, 1});
    }
    e.runRequests(40);
    const auto& w = e.port.written();
    // Starts at a million ms so the first gap replaces it; with fewer than two writes it keeps
    // that value.
    std::int64_t shortestGap = 1'000'000;
    for (std::size_t i = 1; i < w.size(); ++i) {
      shortestGap = std::min(shortestGap, w[i].atMs - w[i - 1].atMs);
    }
    if (slots == 1) {
      EXPECT_LT(shortestGap, 20);
    } else {
      EXPECT_GT(shortestGap, 20);
    }
  }
}

}  // namespace
}  // namespace velkor::monitor::scenario
