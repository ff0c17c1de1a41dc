#include "comm/recorder_link.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scripted_peer.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace velkor::comm {
namespace {

using testing::Bytes;
using testing::framed;
using testing::part;
using testing::ScriptedPeer;

struct Ending {
  int status;
  std::int64_t atMs;
  Bytes received;
};

class RecorderLinkTest : public ::testing::Test, public RecorderLinkListener {
 protected:
  void onReplyComplete(int status) override {
    const auto r = link.received();
    endings.push_back({status, clock.nowMs(), Bytes(r.begin(), r.end())});
  }

  void openAt(int baud) {
    link.close();
    LineSettings line;
    line.device = "/dev/test";
    line.baudRate = baud;
    ASSERT_TRUE(link.open(line).ok);
  }

  // Sends now; returns the ending.
  Ending transact(const Request& request, bool afterReply = false) {
    endings.clear();
    EXPECT_TRUE(link.send(request, afterReply));
    clock.runUntilIdle(clock.nowMs() + 60'000);
    EXPECT_EQ(endings.size(), 1u);
    return endings.empty() ? Ending{-1, 0, {}} : endings.front();
  }

  VirtualClock clock;
  ScriptedPeer peer;
  SimulatedSerialPort port{clock, &peer};
  int expected = 0;
  RecorderLink link{port, clock, *this, expected};
  std::vector<Ending> endings;
};

const Request asciiPv = buildRequest(Framing::Ascii, 1, kReadHolding, 0x4700, 2);
const Request rtuPv = buildRequest(Framing::Rtu, 1, kReadHolding, 0x4700, 2);

// The time-out follows the framing of each request: ASCII keeps 15 ticks after RTU sampling.
TEST_F(RecorderLinkTest, SilenceEndsAfterTheFramingsTicks) {
  struct Row {
    const Request& request;
    int baud;
    int ticks;
  };
  const std::vector<Row> rows{{rtuPv, 9600, 2},
                              {asciiPv, 9600, 15},
                              {rtuPv, 4800, 3},
                              {asciiPv, 38400, 15},
                              {rtuPv, 38400, 2}};
  for (const auto& row : rows) {
    openAt(row.baud);
    const auto start = clock.nowMs();
    const Ending e = transact(row.request);
    EXPECT_EQ(e.status, kRecorderReplyTimeout);
    EXPECT_EQ(e.atMs - start, row.ticks * kTickMs) << row.baud;
  }
}

TEST_F(RecorderLinkTest, EndsOfReply) {
  openAt(9600);
  const Bytes asciiReply = framed(Framing::Ascii, {1, 3, 4, 0, 0xFA, 0, 0});
  const Bytes rtuReply = framed(Framing::Rtu, {1, 3, 4, 0, 0xFA, 0, 0});

  peer.answer({{5, part(asciiReply, 0, 7)}, {9, part(asciiReply, 7, asciiReply.size())}});
  Ending e = transact(asciiPv);
  EXPECT_EQ(e.status, kRecorderReplyOk);
  EXPECT_EQ(e.received, asciiReply);

  // ASCII characters without LF are a time-out.
  auto start = clock.nowMs();
  peer.answer({{5, part(asciiReply, 0, asciiReply.size() - 1)}});
  e = transact(asciiPv);
  EXPECT_EQ(e.status, kRecorderReplyTimeout);
  EXPECT_EQ(e.atMs - start, 5 + 15 * kTickMs);

  // RTU ends at byte count + 5, split or not.
  start = clock.nowMs();
  peer.answer({{3, part(rtuReply, 0, 2)}, {6, part(rtuReply, 2, rtuReply.size())}});
  e = transact(rtuPv);
  EXPECT_EQ(e.status, kRecorderReplyOk);
  EXPECT_EQ(e.atMs - start, 6);
  EXPECT_EQ(e.received, rtuReply);

  // A write exception has no length rule for the recorder: any RTU bytes end by silence, as ok.
  start = clock.nowMs();
  const Bytes exception = framed(Framing::Rtu, {1, 0x86, 2});
  peer.answer({{4, exception}});
  e = transact(rtuPv);
  EXPECT_EQ(e.status, kRecorderReplyOk);
  EXPECT_EQ(e.atMs - start, 4 + 2 * kTickMs);
  EXPECT_EQ(e.received, exception);
}

// Between slots an RTU request leaves more than 20 ms after the reply was handed over.
TEST_F(RecorderLinkTest, PauseAfterAReplyKeepsTheLinkBusy) {
  openAt(19200);
  const Bytes reply = framed(Framing::Rtu, {1, 3, 4, 0, 0xFA, 0, 0});
  peer.answer({{7, reply}});
  const Ending first = transact(rtuPv);
  ASSERT_EQ(first.status, kRecorderReplyOk);

  clock.advanceBy(5);  // the recorder took 5 ms with the reply
  ASSERT_TRUE(link.send(rtuPv, true));
  EXPECT_TRUE(link.busy());
  EXPECT_FALSE(link.send(rtuPv, true));
  clock.advanceTo(first.atMs + 20);
  EXPECT_EQ(port.written().size(), 1u);
  clock.advanceTo(first.atMs + 21);
  ASSERT_EQ(port.written().size(), 2u);
  EXPECT_EQ(port.written()[1].atMs, first.atMs + 21);

  // ASCII has no pause.
  clock.runUntilIdle(clock.nowMs() + 60'000);
  const auto t = clock.nowMs();
  ASSERT_TRUE(link.send(asciiPv, true));
  ASSERT_EQ(port.written().size(), 3u);
  EXPECT_EQ(port.written()[2].atMs, t);
}

}  // namespace
}  // namespace velkor::comm
