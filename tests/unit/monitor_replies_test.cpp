// What the engine does with each way a transaction can end.
#include <gtest/gtest.h>

#include "comm/messages.h"
#include "monitor_harness.h"

namespace velkor::monitor {
namespace {

using testing::Bytes;
using testing::Harness;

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
    h.responder = [&](const comm::Request& r) -> std::optional<Bytes> {
      if (r.function == comm::kVendorRead) return c.reply;
      return std::nullopt;
    };
    h.connect({0});
    h.run(1);
    EXPECT_EQ(h.state.Slots[0].FamilyTag, c.tag);
    EXPECT_EQ(h.state.Slots[0].ErrorCount, 0);
    EXPECT_NE(h.state.PollKind, 0);
  }
}

TEST(Identification, AsciiLegacyReplySkipsTheLrc) {
  Harness h;
  h.line.m_framing = comm::Framing::Ascii;
  h.devices[1] = {.modelCode = 0};
  h.connect({0});
  const std::string legacy = ":01770000\r\n";
  h.engine.onReplyComplete(Bytes(legacy.begin(), legacy.end()));
  EXPECT_EQ(h.state.Slots[0].FamilyTag, 65);
  EXPECT_EQ(h.state.PollKind, 1);
}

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
  EXPECT_EQ(h.state.PollKind, 5);
  EXPECT_EQ(h.state.ReadErrorCount, 0);
}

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
  h.state.RefreshParameters = false;
  h.state.WriteRegister = 0x4701;
  h.state.WriteValue = 300;
  h.state.WritePending = true;
  h.run(1);
  ASSERT_EQ(h.last().function, comm::kWriteSingle);
  h.responder = [](const comm::Request& r) -> std::optional<Bytes> {
    Bytes echo = testing::echoOf(r);
    echo[5] ^= 1;  // the controller stored another value
    return testing::withCrc(Bytes(echo.begin(), echo.begin() + 6));
  };
  h.run(1);
  EXPECT_FALSE(h.state.WritePending);
  EXPECT_TRUE(h.state.RefreshParameters);
  EXPECT_EQ(h.observer.messages.back(), "Writing data compare fail !!!");
  EXPECT_NE(h.last().function, comm::kWriteSingle);  // not repeated
}

TEST(ReplyErrors, WrongAddressRestsTheLoop) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(3);
  const size_t sent = h.line.sent.size();
  h.engine.onReplyComplete(testing::readReply(9, 3, {1, 2, 3, 4}));
  EXPECT_EQ(h.observer.messages.back(), "Address not correct");
  EXPECT_EQ(h.line.sent.size(), sent);
  EXPECT_FALSE(h.state.AwaitingReply);
  EXPECT_EQ(h.state.ConnectedCount, 1);
  h.engine.restart();
  EXPECT_EQ(h.line.sent.size(), sent + 1);

  // Changing an address also wakes a resting loop.
  h.engine.onReplyComplete(testing::readReply(9, 3, {1, 2, 3, 4}));
  EXPECT_TRUE(h.state.Resting);
  h.addresses[0] = 9;
  h.engine.changeAddress(0, h.addresses);
  EXPECT_FALSE(h.state.Resting);
  EXPECT_EQ(h.last().address, 9);
}

TEST(ReplyErrors, ErrorsOfKindTenAreChargedToThePolledSlot) {
  Harness h;
  h.devices[1] = {.modelCode = 0};
  h.devices[2] = {.modelCode = 0};
  h.connect({0, 1});
  h.state.RefreshParameters = false;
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
    h.state.UploadCount = 0;
    h.state.WriteRegister = 0x1001;
    h.state.UploadRequested = true;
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
    const int total = firmware >= 0x250 ? 138 : 108;
    ASSERT_EQ(static_cast<int>(registers.size()), total) << std::hex << firmware;
    EXPECT_EQ(registers[59], 0x103C);
    EXPECT_EQ(registers[60], 0x1100);
    EXPECT_EQ(registers.back(), 0x10C4 + total - 1);
    EXPECT_EQ(h.observer.uploadsDone, 1);
    // Little-endian words, then the trailer: tag, firmware high, low, 8-bit sum.
    EXPECT_EQ(h.state.ParameterBuffer[0], 0x01);
    EXPECT_EQ(h.state.ParameterBuffer[1], 0x10);
    const size_t trailer = firmware >= 0x250 ? 296 : 256;
    EXPECT_EQ(h.state.ParameterBuffer[trailer], 71);
    EXPECT_EQ(h.state.ParameterBuffer[trailer + 1], 0x02);
    EXPECT_EQ(h.state.ParameterBuffer[trailer + 2], firmware & 0xFF);
    EXPECT_EQ(h.state.ParameterBuffer[trailer + 3], (71 + 2 + (firmware & 0xFF)) & 0xFF);
  }
}

TEST(Upload, SelectingAnotherSlotCancelsAndKeepsThePartialBuffer) {
  Harness h;
  h.devices[1] = {.modelCode = 1};
  h.devices[2] = {.modelCode = 1};
  h.connect({0, 1});
  h.run(10);
  h.state.UploadCount = 0;
  h.state.WriteRegister = 0x474C;
  h.state.UploadRequested = true;
  int served = 0;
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
  EXPECT_FALSE(h.state.UploadRunning);
  EXPECT_EQ(h.state.ParameterBuffer[9], 0xA5);
  EXPECT_EQ(h.state.ParameterBuffer[10], 0);
  EXPECT_EQ(h.observer.uploadsDone, 0);
}

TEST(MenuJobs, ReadAllVisitsTheItemCodesInOrder) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(3);
  h.state.MenuReadIndex = 0;
  h.state.WriteValue = 101;
  h.state.MenuReadAll = true;
  std::vector<int> selected;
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
  for (int i = 0; i < 93; ++i) expected.push_back(menuItemCode(i));
  EXPECT_EQ(selected, expected);
  EXPECT_EQ(expected[25], 126);
  EXPECT_EQ(expected[26], 201);
  EXPECT_EQ(expected[60], 235);
  EXPECT_EQ(expected[61], 301);
  EXPECT_EQ(expected[92], 332);
  EXPECT_FALSE(h.state.MenuReadAll);
  EXPECT_EQ(h.state.MenuLevels[92], 2);
  EXPECT_EQ(h.state.MenuHides[0], 1);
  EXPECT_EQ(h.observer.menuRows.size(), 93u);
}

TEST(MenuJobs, AFailedStepIsSentAgain) {
  Harness h;
  h.devices[1] = {.modelCode = 6};
  h.connect({0});
  h.run(3);
  h.state.WriteValue = 105;
  h.state.MenuReadOne = true;
  bool silent = true;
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
  EXPECT_FALSE(h.state.MenuReadOne);
  int levelReads = 0;
  for (const auto& s : h.line.sent) levelReads += s.request.reg == 0x112B;
  EXPECT_EQ(levelReads, 2);
}

}  // namespace
}  // namespace velkor::monitor
