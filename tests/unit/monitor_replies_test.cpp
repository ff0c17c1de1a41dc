// What the engine does with each way a transaction can end.
#include <gtest/gtest.h>

#include "comm/messages.h"
#include "monitor_harness.h"

namespace velkor::monitor {
namespace {

using testing::Bytes;
using testing::Harness;

// Each case scripts only the identification reply. The words {2, 6, 0} give tag 71 and {2, 2, 9}
// give 67; a first word of 1 gives kUnknownFamily; the vendor-read exception gives 65. In every
// case no error is counted and polling moves past Identify.
TEST(Identification, ReplyWordsGiveTheFamilyTag) {
  struct Case {
    std::optional<Bytes> reply;
    int tag;
  };
  const Case cases[] = {
      {testing::readReply(1, 103, {2, 6, 0}), 71},
      {testing::readReply(1, 103, {2, 2, 9}), 67},
      {testing::readReply(1, 103, {1, 6, 0}), kUnknownFamily},
      {testing::exceptionReply(1, comm::kVendorReadException, 1), 65},
  };
  for (const auto& c : cases) {
    Harness h;
    h.devices[1] = {.modelCode = 1};
    // Returning nullopt for anything but the identification makes Harness::answer fall back to the
    // default answer.
    h.responder = [&](const comm::Request& r) -> std::optional<Bytes> {
      if (r.function == comm::kVendorRead) return c.reply;
      return std::nullopt;
    };
    h.connect({0});
    h.run(1);
    EXPECT_EQ(h.state.Slots[0].FamilyTag, c.tag);
    EXPECT_EQ(h.state.Slots[0].ErrorCount, 0);
    EXPECT_NE(h.state.PollKind, Kind::Identify);
  }
}

// With ASCII framing, this legacy identification reply is fed in directly and carries no LRC, yet
// it is still taken as family 65 and the loop goes on to FollowUp.
TEST(Identification, AsciiLegacyReplySkipsTheLrc) {
  Harness h;
  h.line.m_framing = comm::Framing::Ascii;
  h.devices[1] = {.modelCode = 0};
  h.connect({0});
  const std::string legacy = ":01770000\r\n";
  h.engine.onReplyComplete(Bytes(legacy.begin(), legacy.end()));
  EXPECT_EQ(h.state.Slots[0].FamilyTag, 65);
  EXPECT_EQ(h.state.PollKind, Kind::FollowUp);
}

// Kind 4 reads 0x4728, and every such read gets exception code 2. The same request is repeated
// until its fourth exception; then the kind is skipped and polling moves to kind 5. Each exception
// posts the illegal-address message, and ReadErrorCount is back at 0 after the skip.
TEST(ReplyErrors, FourReadExceptionsSkipTheKind) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.responder = [](const comm::Request& r) -> std::optional<Bytes> {
    if (r.reg == 0x4728) return testing::exceptionReply(r.address, comm::kReadException, 2);
    return std::nullopt;
  };
  h.connect({0});
  h.run(3);  // kinds 0, 1, 2; kind 3 in flight
  h.run(1);
  ASSERT_EQ(h.last().reg, 0x4728);  // kind 4
  h.run(4);
  EXPECT_EQ(h.state.Slots[0].ErrorCount, 4);
  EXPECT_EQ(h.observer.messages.back(), " Read error : illegal address  !!!");
  EXPECT_EQ(h.observer.messages.size(), 4u);
  EXPECT_EQ(h.state.PollKind, Kind{5});
  EXPECT_EQ(h.state.ReadErrorCount, 0);
}

// After five good transactions the controller is removed, so every answer becomes silence. Three
// time-outs repeat the same request with the slot still connected, and the fourth drops the slot.
// With no slot left, the port closes, polling stops once and the selection is cleared.
TEST(ReplyErrors, FourTimeoutsDropTheSlotAndCloseThePort) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(5);
  h.devices.clear();  // the controller goes silent
  const auto request = h.last();
  h.run(3);
  EXPECT_EQ(h.line.sent.back().request.reg, request.reg);  // the same request, repeated
  EXPECT_TRUE(h.state.Slots[0].Connected);
  h.run(1);
  EXPECT_FALSE(h.state.Slots[0].Connected);
  EXPECT_EQ(h.state.ConnectedCount, 0);
  EXPECT_EQ(h.observer.dropped, (std::vector<int>{0}));
  EXPECT_FALSE(h.line.isOpen());
  EXPECT_EQ(h.observer.stopped, 1);
  EXPECT_EQ(h.state.SelectedSlot, kNoSlot);
  EXPECT_EQ(h.observer.messages.back(), "Received data time out error");
}

// Once address 2 falls silent, forty more transactions are enough to drop slot 1 while slot 0
// keeps polling and holds the request now on the line.
TEST(ReplyErrors, TimeoutsOfOneSlotDoNotStopTheOthers) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.devices[2] = {.modelCode = 6};
  h.connect({0, 1});
  h.run(8);
  h.devices.erase(2);
  h.run(40);
  EXPECT_FALSE(h.state.Slots[1].Connected);
  EXPECT_TRUE(h.state.Slots[0].Connected);
  EXPECT_TRUE(h.state.AwaitingReply);
  EXPECT_EQ(h.last().address, 1);
}

// Flipping the last CRC byte makes every reply fail its checksum. The error count climbs to 20
// with no drop, and the same request is sent each time.
TEST(ReplyErrors, BadChecksumRepeatsWithoutLimit) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(4);
  const auto request = h.last();
  h.responder = [](const comm::Request& r) -> std::optional<Bytes> {
    Bytes reply = testing::readReply(r.address, 3, std::vector<int>(r.operand, 7));
    reply.back() ^= 0xFF;
    return reply;
  };
  h.run(20);
  EXPECT_EQ(h.state.Slots[0].ErrorCount, 20);
  EXPECT_TRUE(h.state.Slots[0].Connected);
  EXPECT_EQ(h.last().reg, request.reg);
  EXPECT_EQ(h.observer.messages.back(), "Received checksum error !!!");
}

TEST(ReplyErrors, WriteCompareFailureClearsTheJobAndRereads) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(40);
  // RefreshParameters is cleared first, so finding it set afterwards can only come from the
  // compare failure.
  h.state.RefreshParameters = false;
  testing::JobLog log;
  ASSERT_TRUE(h.engine.raise(
      std::make_unique<WriteJob>(0, 0x4701, 300, WriteJob::Options{}, log.report())));
  h.run(1);
  ASSERT_EQ(h.last().function, comm::kWriteSingle);
  // The echo comes back with one data byte changed and a fresh CRC, so only the value comparison
  // fails. The job ends Failed with the compare message, parameters are marked for a reread, and
  // the write is not sent again.
  h.responder = [](const comm::Request& r) -> std::optional<Bytes> {
    Bytes echo = testing::echoOf(r);
    echo[5] ^= 1;  // the controller stored another value
    return testing::withCrc(Bytes(echo.begin(), echo.begin() + 6));
  };
  h.run(1);
  EXPECT_FALSE(h.engine.hasJobs());
  EXPECT_EQ(
      log.ends,
      (std::vector<testing::JobLog::Ended>{{JobEnd::Failed, "Writing data compare fail !!!"}}));
  EXPECT_TRUE(h.state.RefreshParameters);
  EXPECT_EQ(h.observer.messages.back(), "Writing data compare fail !!!");
  EXPECT_NE(h.last().function, comm::kWriteSingle);  // not repeated
}

// A reply from address 9 to a request for address 1 sends nothing further and leaves the loop
// resting with the slot still connected. restart sends the next request and reports resting off.
TEST(ReplyErrors, WrongAddressRestsTheLoop) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(3);
  const size_t sent = h.line.sent.size();
  h.engine.onReplyComplete(testing::readReply(9, 3, {1, 2, 3, 4}));
  EXPECT_EQ(h.observer.messages.back(), "Address not correct");
  EXPECT_EQ(h.observer.restings, (std::vector<bool>{true}));
  EXPECT_EQ(h.line.sent.size(), sent);
  EXPECT_FALSE(h.state.AwaitingReply);
  EXPECT_EQ(h.state.ConnectedCount, 1);
  h.engine.restart();
  EXPECT_EQ(h.line.sent.size(), sent + 1);
  EXPECT_EQ(h.observer.restings, (std::vector<bool>{true, false}));

  // Changing an address also wakes a resting loop.
  h.engine.onReplyComplete(testing::readReply(9, 3, {1, 2, 3, 4}));
  EXPECT_TRUE(h.state.Resting);
  h.addresses[0] = 9;
  // Changing slot 0's address also ends the rest, and the next request goes to the new address 9.
  h.engine.changeAddress(0, h.addresses);
  EXPECT_FALSE(h.state.Resting);
  EXPECT_EQ(h.last().address, 9);
}

// Every write gets exception code 3. The first three refusals ask the same write again with no job
// end; the fourth gives the job up as Failed and polling resumes. All four count as slot errors
// and post the illegal-data message.
TEST(ReplyErrors, RefusedWriteCountsAsAnExceptionAndIsGivenUp) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(40);
  h.responder = [](const comm::Request& r) -> std::optional<Bytes> {
    if (r.function == comm::kWriteSingle) {
      return testing::exceptionReply(r.address, comm::kWriteException, 3);
    }
    return std::nullopt;
  };
  testing::JobLog log;
  h.engine.raise(std::make_unique<WriteJob>(0, 0x4701, 300, WriteJob::Options{}, log.report()));
  h.run(1);  // the poll in flight
  ASSERT_EQ(h.last().function, comm::kWriteSingle);
  h.run(3);
  EXPECT_EQ(h.last().function, comm::kWriteSingle);  // refused three times: asked again
  EXPECT_EQ(h.state.WriteErrorCount, 3);
  EXPECT_TRUE(log.ends.empty());
  h.run(1);
  EXPECT_FALSE(h.engine.hasJobs());
  EXPECT_EQ(log.ends, (std::vector<testing::JobLog::Ended>{
                          {JobEnd::Failed, "Write error : illegal data     !!!"}}));
  EXPECT_EQ(h.last().function, comm::kReadHolding);  // polling goes on
  EXPECT_EQ(h.state.Slots[0].ErrorCount, 4);
  EXPECT_EQ(h.observer.messages, std::vector<std::string>(4, "Write error : illegal data     !!!"));
}

// Selecting a menu item (a write to 0x112A) is refused with code 2. The select is tried four
// times, then the menu job ends Failed, no rows are reported, and polling resumes without any
// level read at 0x112B.
TEST(ReplyErrors, RefusedMenuSelectEndsTheMenuJobAndPollingResumes) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(40);
  h.responder = [](const comm::Request& r) -> std::optional<Bytes> {
    if (r.function == comm::kWriteSingle && r.reg == 0x112A) {
      return testing::exceptionReply(r.address, comm::kWriteException, 2);
    }
    return std::nullopt;
  };
  testing::JobLog log;
  std::vector<int> rows;
  h.engine.raise(std::make_unique<MenuReadAllJob>(
      0, [&](int index) { rows.push_back(index); }, log.report()));
  h.run(1);
  int selects = 0;
  // Counts how many of the next eight requests are menu selects, answering each one as it goes.
  for (int i = 0; i < 8; ++i) {
    if (h.last().reg == 0x112A) ++selects;
    h.run(1);
  }
  EXPECT_EQ(selects, 4);
  EXPECT_FALSE(h.engine.hasJobs());
  EXPECT_EQ(log.ends, (std::vector<testing::JobLog::Ended>{
                          {JobEnd::Failed, "Write error : illegal address  !!!"}}));
  EXPECT_EQ(h.last().function, comm::kReadHolding);
  EXPECT_NE(h.last().reg, 0x112B);
  EXPECT_TRUE(rows.empty());
}

TEST(Requests, ExecCountCountsOnlyRequestsOnTheLine) {
  // A controller of an unknown family meets gaps in the request table at most poll kinds.
  Harness h;
  h.responder = [](const comm::Request& r) -> std::optional<Bytes> {
    if (r.function == comm::kVendorRead) return testing::readReply(r.address, 103, {1, 6, 0});
    return std::nullopt;
  };
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  // A first identification word of 1 makes the family unknown. After sixty transactions, ExecCount
  // and the observer's exec notifications both equal the number of requests the line actually
  // took, so skipped table gaps are not counted.
  h.run(60);
  ASSERT_EQ(h.state.Slots[0].FamilyTag, kUnknownFamily);
  EXPECT_EQ(h.state.Slots[0].ExecCount, static_cast<int>(h.line.sent.size()));
  EXPECT_EQ(h.observer.execCounted.size(), h.line.sent.size());
}

TEST(Requests, ALineThatRefusesRequestsDropsTheSlotInsteadOfHanging) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(3);
  const int counted = h.state.Slots[0].ExecCount;
  h.line.refuse = true;
  // With refuse set, the next send fails. The engine drops the slot and stops polling, ExecCount
  // leaves the refused request out, and the closed-port message is posted.
  h.run(1);  // the reply to the request in flight; the next one is refused
  EXPECT_FALSE(h.state.Slots[0].Connected);
  EXPECT_FALSE(h.state.AwaitingReply);
  EXPECT_EQ(h.observer.dropped, (std::vector<int>{0}));
  EXPECT_EQ(h.observer.stopped, 1);
  EXPECT_EQ(h.state.Slots[0].ExecCount, counted);
  EXPECT_EQ(h.observer.messages.back(), "Request not sent: the serial port is closed");
}

TEST(Requests, AReplyIsDecodedAsTheKindItWasAskedFor) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(4);  // identification, follow-up, kinds 2 and 3; kind 4 in flight
  ASSERT_EQ(h.state.Slots[0].FamilyTag, 71);
  ASSERT_EQ(h.last().reg, 0x4728);
  // Cancel and connect again while the request is on the line: the loop starts over at
  // identification, but the reply on its way still answers the status request.
  h.engine.toggleSlot(0, h.addresses);
  h.engine.toggleSlot(0, h.addresses);
  ASSERT_EQ(h.state.PollKind, Kind::Identify);
  // The late reply is decoded as the kind 4 request it answers. The observer sees a kind 4 poll
  // for slot 0, and the family tag found before the reconnect stays 71, even though PollKind was
  // reset to Identify.
  h.engine.onReplyComplete(testing::readReply(1, 3, std::vector<int>(h.last().operand, 0)));
  EXPECT_EQ(h.state.Slots[0].FamilyTag, 71);
  EXPECT_EQ(h.observer.polls.back(), (testing::RecordingObserver::Poll{0, 4}));
}

TEST(ReplyErrors, ErrorsOfKindTenAreChargedToThePolledSlot) {
  Harness h;
  h.devices[1] = {.modelCode = 0};
  h.devices[2] = {.modelCode = 0};
  h.connect({0, 1});
  h.state.RefreshParameters = false;
  // Both controllers are model 0 with parameter refresh off, and only address 2's single-word read
  // at 0x4700 is refused. Slot 0's error count staying at 0 shows that those errors are charged to
  // the slot that was polled.
  h.responder = [](const comm::Request& r) -> std::optional<Bytes> {
    if (r.address == 2 && r.reg == 0x4700 && r.operand == 1) {
      return testing::exceptionReply(2, comm::kReadException, 3);
    }
    return std::nullopt;
  };
  h.run(30);
  EXPECT_EQ(h.state.Slots[0].ErrorCount, 0);
  EXPECT_GE(h.state.Slots[1].ErrorCount, 1);
}

TEST(DeferredClose, CloseDuringATransactionWaitsForItsEnd) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  // requestClose returns false while a request is on the line. The close then waits for that
  // reply: the window is told to close, nothing more is sent, the reply is not decoded and the
  // line is closed.
  EXPECT_FALSE(h.engine.requestClose());
  const size_t sent = h.line.sent.size();
  h.run(1);
  EXPECT_EQ(h.observer.closed, 1);
  EXPECT_EQ(h.line.sent.size(), sent);
  EXPECT_EQ(h.state.Slots[0].FamilyTag, kUnknownFamily);  // the reply was not processed
  EXPECT_FALSE(h.line.isOpen());
}

TEST(Upload, Model6RegisterSequenceByFirmware) {
  for (int firmware : {0x249, 0x250}) {
    Harness h;
    h.devices[1] = {.modelCode = 6};
    h.connect({0});
    h.run(3);
    h.state.Slots[0].FirmwareVersion = firmware;
    testing::JobLog log;
    h.engine.raise(std::make_unique<UploadJob>(0, log.report()));
    // Single-word reads below 0x4700 are answered with the register number itself, so each stored
    // word shows which register filled it.
    h.responder = [](const comm::Request& r) -> std::optional<Bytes> {
      if (r.operand == 1 && (r.reg < 0x4700)) return testing::readReply(r.address, 3, {r.reg});
      return std::nullopt;
    };
    const size_t start = h.line.sent.size();
    h.run(200);
    std::vector<int> registers;
    for (size_t i = start; i < h.line.sent.size(); ++i) {
      const auto& r = h.line.sent[i].request;
      if (r.operand == 1 && r.reg >= 0x1001 && r.reg < 0x1180) registers.push_back(r.reg);
    }
    // The upload reads 108 registers, or 138 from firmware 0x250 on. It jumps from 0x103C to
    // 0x1100 after the sixtieth; with 108 registers the last is 0x1100 + 47 = 0x112F, which equals
    // 0x10C4 + 107.
    const int total = firmware >= 0x250 ? 138 : 108;
    ASSERT_EQ(static_cast<int>(registers.size()), total) << std::hex << firmware;
    EXPECT_EQ(registers[59], 0x103C);
    EXPECT_EQ(registers[60], 0x1100);
    EXPECT_EQ(registers.back(), 0x10C4 + total - 1);
    EXPECT_EQ(log.ends, (std::vector<testing::JobLog::Ended>{{JobEnd::Finished, ""}}));
    EXPECT_EQ(log.progress.back(), 1000);
    // Little-endian words, then the trailer: tag, firmware high, low, 8-bit sum.
    EXPECT_EQ(h.state.Parameters.bytes[0], 0x01);
    EXPECT_EQ(h.state.Parameters.bytes[1], 0x10);
    const size_t trailer = firmware >= 0x250 ? 296 : 256;
    EXPECT_EQ(h.state.Parameters.bytes[trailer], 71);
    EXPECT_EQ(h.state.Parameters.bytes[trailer + 1], 0x02);
    EXPECT_EQ(h.state.Parameters.bytes[trailer + 2], firmware & 0xFF);
    EXPECT_EQ(h.state.Parameters.bytes[trailer + 3], (71 + 2 + (firmware & 0xFF)) & 0xFF);
  }
}

TEST(Upload, SelectingAnotherSlotCancelsAndKeepsThePartialBuffer) {
  Harness h;
  h.devices[1] = {.modelCode = 1};
  h.devices[2] = {.modelCode = 1};
  h.connect({0, 1});
  h.run(10);
  testing::JobLog log;
  h.engine.raise(std::make_unique<UploadJob>(0, log.report()));
  int served = 0;
  // Each upload reply at 0x474C carries a running count in its high byte and 0xA5 in its low byte.
  h.responder = [&](const comm::Request& r) -> std::optional<Bytes> {
    if (r.reg == 0x474C) {
      ++served;
      return testing::readReply(r.address, 3, {(served - 1) << 8 | 0xA5});
    }
    return std::nullopt;
  };
  h.run(11);  // the poll in flight, then ten upload replies
  EXPECT_EQ(served, 10);
  // The eleventh request is on the line when the selection changes: its reply is dropped.
  h.engine.selectSlot(1);
  h.run(20);
  EXPECT_EQ(served, 11);
  EXPECT_FALSE(h.engine.hasJobs());
  // The buffer keeps what it held: a stopped upload never leaves half a set there.
  EXPECT_EQ(h.state.Parameters.bytes[9], 0);
  EXPECT_FALSE(h.state.Parameters.holdsSet());
  EXPECT_EQ(log.ends, (std::vector<testing::JobLog::Ended>{{JobEnd::Stopped, ""}}));
}

TEST(MenuJobs, ReadAllVisitsTheItemCodesInOrder) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(3);
  testing::JobLog log;
  std::vector<int> rows;
  h.engine.raise(std::make_unique<MenuReadAllJob>(
      0, [&](int index) { rows.push_back(index); }, log.report()));
  std::vector<int> selected;
  // Records each selected item code (the operand's low 12 bits) and answers hide reads with 1 and
  // level reads with 2. The job selects the 93 codes 101–126, 201–235 and 301–332 in order,
  // reports a row for each, and stores the levels and hides it read.
  h.responder = [&](const comm::Request& r) -> std::optional<Bytes> {
    if (r.function == comm::kWriteSingle && r.reg == 0x112A) selected.push_back(r.operand & 0xFFF);
    if (r.function == comm::kReadHolding && (r.reg == 0x112A || r.reg == 0x112B)) {
      return testing::readReply(r.address, 3, {r.reg == 0x112B ? 2 : 1});
    }
    return std::nullopt;
  };
  h.run(400);
  ASSERT_EQ(selected.size(), 93u);
  std::vector<int> expected;
  for (int code = 101; code <= 126; ++code) expected.push_back(code);
  for (int code = 201; code <= 235; ++code) expected.push_back(code);
  for (int code = 301; code <= 332; ++code) expected.push_back(code);
  EXPECT_EQ(selected, expected);
  EXPECT_FALSE(h.engine.hasJobs());
  EXPECT_EQ(log.ends, (std::vector<testing::JobLog::Ended>{{JobEnd::Finished, ""}}));
  EXPECT_EQ(log.progress.back(), 103);  // the menu bar at 93 x 10 / 9
  EXPECT_EQ(h.state.MenuLevels[92], 2);
  EXPECT_EQ(h.state.MenuHides[0], 1);
  EXPECT_EQ(rows.size(), 93u);
}

TEST(MenuJobs, AFailedStepIsSentAgain) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(3);
  std::vector<std::pair<int, int>> items;
  h.engine.raise(std::make_unique<MenuReadOneJob>(
      0, 105, [&](int level, int hide) { items.emplace_back(level, hide); }));
  bool silent = true;
  // The first level read at 0x112B gets an empty reply, which Harness::answer treats as a
  // time-out. The step is sent again, so two level reads go out and the callback is called once,
  // with level 3 and hide 0.
  h.responder = [&](const comm::Request& r) -> std::optional<Bytes> {
    if (r.reg == 0x112B && silent) {
      silent = false;
      return Bytes{};
    }
    if (r.function == comm::kReadHolding && (r.reg == 0x112A || r.reg == 0x112B)) {
      return testing::readReply(r.address, 3, {r.reg == 0x112B ? 3 : 0});
    }
    return std::nullopt;
  };
  h.run(6);
  EXPECT_FALSE(h.engine.hasJobs());
  EXPECT_EQ(items, (std::vector<std::pair<int, int>>{{3, 0}}));
  int levelReads = 0;
  for (const auto& s : h.line.sent) levelReads += s.request.reg == 0x112B;
  EXPECT_EQ(levelReads, 2);
}

}  // namespace
}  // namespace velkor::monitor
