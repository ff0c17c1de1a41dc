// The order in which the loop visits poll kinds, slots and jobs.
#include <gtest/gtest.h>

#include "monitor_harness.h"

namespace velkor::monitor {
namespace {

using testing::Harness;
using Poll = testing::RecordingObserver::Poll;

// (slot of the request, poll kind) for every poll request answered.
std::vector<Poll> pollsOf(const Harness& h) {
  return h.observer.polls;
}

TEST(Scheduler, FirstConnectionIdentifiesThenWalksTheStatusCycle) {
  Harness h;
  h.devices[1] = {.modelCode = 1};
  h.devices[3] = {.modelCode = 1};
  h.connect({0, 2});
  ASSERT_EQ(h.line.opens, 1);
  ASSERT_EQ(h.last().function, comm::kVendorRead);
  EXPECT_EQ(h.last().address, 1);
  h.run(3);  // slot 0: kinds 0, 1; then slot 2 is identified when the loop reaches it
  EXPECT_EQ(h.state.Slots[0].FamilyTag, 66);
  h.run(2);  // slot 2: kinds 0, 1
  h.run(6);
  const std::vector<Poll> expected{{0, 1}, {0, 2}, {2, 1}, {0, 2}, {2, 2},
                                   {0, 3}, {2, 3}, {0, 4}, {2, 4}};
  EXPECT_EQ(pollsOf(h), expected);
}

TEST(Scheduler, StatusCycleWithSlotsZeroAndTwo) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.devices[3] = {.modelCode = 6};
  h.connect({0, 2});
  h.run(7);  // identification of both, and kind 2 of each
  h.observer.polls.clear();
  h.state.RefreshParameters = false;
  h.run(16);
  // Kind 8 is skipped (no program runs); after kind 10 the cycle starts again at 2.
  const std::vector<Poll> expected{{0, 3},  {2, 3},  {0, 4}, {2, 4}, {0, 5}, {2, 5},
                                   {0, 6},  {2, 6},  {0, 7}, {2, 7}, {0, 9}, {2, 9},
                                   {0, 10}, {2, 10}, {0, 2}, {2, 2}};
  EXPECT_EQ(pollsOf(h), expected);
}

TEST(Scheduler, KindEightOnlyForRunningPrograms) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.devices[2] = {.modelCode = 6, .programRunning = 1};
  h.connect({0, 1});
  h.run(4);
  h.state.RefreshParameters = false;
  h.observer.polls.clear();
  h.run(20);
  std::vector<Poll> eights;
  for (const Poll& p : h.observer.polls) {
    if (p.kind == 8) eights.push_back(p);
  }
  EXPECT_EQ(eights, (std::vector<Poll>{{1, 8}}));
}

TEST(Scheduler, ParameterCycleByModelAndSecurity) {
  struct Case {
    int model, level;
    std::vector<int> kinds;  // parameter kinds read after the status cycle
  };
  const Case cases[] = {
      {2, 2, {}},
      {2, 8, {15, 16, 17, 18, 19}},
      {0, 0, {15, 16, 17, 18, 19}},
      {1, 0, {15, 16, 17, 18, 19, 24}},
      {6, 0, {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
              26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}},
  };
  for (const auto& c : cases) {
    Harness h;
    h.devices[1] = {.modelCode = c.model, .securityLevel = c.level};
    h.connect({0});
    h.run(60);
    std::vector<int> kinds;
    bool seenFirstCycle = false;
    for (const Poll& p : h.observer.polls) {
      if (p.kind >= 12) {
        kinds.push_back(p.kind);
        seenFirstCycle = true;
      } else if (seenFirstCycle) {
        break;
      }
    }
    EXPECT_EQ(kinds, c.kinds) << "model " << c.model << " level " << c.level;
    EXPECT_TRUE(h.state.AwaitingReply) << "model " << c.model;
  }
}

TEST(Scheduler, FactoryModeAddsTheFactoryKindsAfterAnUnlock) {
  Harness h;
  h.devices[1] = {.modelCode = 1};
  h.connect({0});
  h.state.FactoryMode = true;
  std::vector<std::pair<int, int>> requests;  // (function, register) after the status cycle
  h.run(40);
  for (const auto& sent : h.line.sent)
    requests.emplace_back(sent.request.function, sent.request.reg);
  const auto unlock = std::find(requests.begin(), requests.end(), std::pair<int, int>{6, 0x472A});
  ASSERT_NE(unlock, requests.end());
  // Kind 19 (0x4701), the unlock, then kinds 25 (0x4730) and 26 (0x4737); no kind 24.
  EXPECT_EQ(*(unlock - 1), (std::pair<int, int>{3, 0x4701}));
  EXPECT_EQ(*(unlock + 1), (std::pair<int, int>{3, 0x4730}));
  EXPECT_EQ(*(unlock + 2), (std::pair<int, int>{3, 0x4737}));
  EXPECT_EQ(*(unlock + 3), (std::pair<int, int>{3, 0x4717}));  // back to kind 2
  EXPECT_TRUE(h.state.FactoryUnlocked);
}

TEST(Scheduler, RefreshRaisedMidCycleStartsParametersAfterKindTen) {
  Harness h;
  h.devices[1] = {.modelCode = 0};
  h.devices[2] = {.modelCode = 0};
  h.connect({0, 1});
  h.run(60);  // identification and the first parameter read are over
  h.observer.onPoll = [&](int slot, int kind, std::span<const int>) {
    if (kind == 5 && slot == 1) h.state.RefreshParameters = true;
  };
  h.observer.polls.clear();
  // Run to the end of the current status cycle and on.
  h.run(40);
  auto it = std::find(h.observer.polls.begin(), h.observer.polls.end(), Poll{1, 5});
  ASSERT_NE(it, h.observer.polls.end());
  auto next15 =
      std::find_if(it, h.observer.polls.end(), [](const Poll& p) { return p.kind == 15; });
  ASSERT_NE(next15, h.observer.polls.end());
  EXPECT_EQ(*(next15 - 1), (Poll{1, 10}));
}

TEST(Scheduler, WriteGoesFirstAndTheCycleResumes) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(12);  // into the parameter cycle
  ASSERT_GE(h.state.PollKind, Kind::FirstBlock);
  const int kindBefore = number(h.state.PollKind);
  h.run(1);
  h.engine.raise(std::make_unique<WriteJob>(0, 0x4701, -5, WriteJob::Options{}));
  h.run(1);  // the poll in flight ends, then the write goes out
  EXPECT_EQ(h.last().function, comm::kWriteSingle);
  EXPECT_EQ(h.last().operand, 0xFFFB);
  EXPECT_TRUE(h.line.sent.back().options.writeOrUnlock);
  h.run(1);
  EXPECT_FALSE(h.engine.hasJobs());
  EXPECT_TRUE(h.state.RefreshParameters);
  EXPECT_EQ(h.last().function, comm::kReadHolding);
  EXPECT_EQ(number(h.state.PollKind), kindBefore + 2);
}

TEST(Scheduler, ExecutionCountsGoToTheRequestSlot) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.devices[2] = {.modelCode = 6};
  h.connect({0, 1});
  h.run(30);
  EXPECT_GT(h.state.Slots[0].ExecCount, 0);
  EXPECT_GT(h.state.Slots[1].ExecCount, 0);
  EXPECT_EQ(h.state.Slots[0].ExecCount + h.state.Slots[1].ExecCount,
            static_cast<int>(h.line.sent.size()));
}

TEST(Scheduler, UnknownFamilyRunsOverTableGaps) {
  Harness h;
  h.responder = [](const comm::Request& r) -> std::optional<testing::Bytes> {
    if (r.function == comm::kVendorRead) return testing::readReply(r.address, 103, {1, 6, 0});
    return std::nullopt;
  };
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(20);
  EXPECT_EQ(h.state.Slots[0].FamilyTag, kUnknownFamily);
  EXPECT_TRUE(h.state.AwaitingReply);  // the loop did not come to rest on the gaps
  for (const auto& p : h.observer.polls) {
    EXPECT_TRUE(p.kind == 0 || p.kind >= 8) << p.kind;
  }
}

TEST(Scheduler, TheFirstBlockReadShowsTheParameterPanelOnce) {
  Harness h;
  h.devices[1] = {.modelCode = 1};
  h.connect({0});
  while (h.state.AwaitingReply && h.state.PollKind != Kind::BlockEnd) h.run(1);
  EXPECT_EQ(h.observer.panelShown, 0);
  h.run(1);  // kind 19 ends the block
  EXPECT_EQ(h.observer.panelShown, 1);
  EXPECT_TRUE(h.state.ParameterPanelShown);
  h.state.RefreshParameters = true;
  h.run(60);  // another block read
  EXPECT_EQ(h.observer.panelShown, 1);

  // Not while the trend takes the lower half.
  Harness trend;
  trend.devices[1] = {.modelCode = 1};
  trend.connect({0});
  trend.engine.setTrendViewShown(true);
  trend.run(60);
  EXPECT_EQ(trend.observer.panelShown, 0);
  EXPECT_FALSE(trend.state.ParameterPanelShown);
}

}  // namespace
}  // namespace velkor::monitor
