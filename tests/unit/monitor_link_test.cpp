/*
 * Drives MonitorLink over a simulated serial port whose scripted peer delivers reply bytes at
 * chosen virtual times, and records how each transaction ends. The fixture is itself the link's
 * listener. Each end event stores the bytes the link holds together with the current virtual time,
 * and it can chain one further send through next, the way a reply handler would. The tests cover
 * the tick-based time-out table, how ASCII and RTU replies are judged complete, the grace wait for
 * short replies, the RTU pause with several slots, receive-buffer overflow, stale timers, and a
 * port that is lost, fails to open or is closed mid-transaction.
 */
#include "comm/monitor_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_peer.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace velkor::comm {
namespace {

using testing::Bytes;
using testing::bytesOf;
using testing::framed;
using testing::part;
using testing::ScriptedPeer;
using Chunk = ScriptedPeer::Chunk;

// The three ways a wait can end, one for each listener callback that ends a transaction.
enum class Ended { Reply, Timeout, Broadcast };

struct Event {
  Ended kind;
  std::int64_t atMs;
  Bytes received;
};

class MonitorLinkTest : public ::testing::Test, public MonitorLinkListener {
 protected:
  void onReplyComplete() override { record(Ended::Reply); }
  void onTimeout() override { record(Ended::Timeout); }
  void onBroadcastWaitEnded() override { record(Ended::Broadcast); }
  void onBytesReceived() override { ++bytesEvents; }
  void onPortLost(std::string_view message) override { lost.emplace_back(message); }

  // received() is read inside the callback, so each event keeps what the link held at that moment.
  // next is moved out and cleared before it is called, so a send made from inside it runs once and
  // may set a fresh next.
  void record(Ended kind) {
    const auto r = link.received();
    events.push_back({kind, clock.nowMs(), Bytes(r.begin(), r.end())});
    if (next) {
      auto send = std::move(next);
      next = nullptr;
      send();
    }
  }

  void openAt(int baud) {
    LineSettings line;
    line.device = "/dev/test";
    line.baudRate = baud;
    ASSERT_TRUE(link.open(line).ok);
  }

  // Sends at time 0 and runs until everything has settled.
  void run(const Request& request, MonitorSendOptions options = {}) {
    ASSERT_TRUE(link.send(request, options));
    // Runs every scheduled delivery and timer before the test looks at the events.
    clock.runUntilIdle(60'000);
  }

  VirtualClock clock;
  ScriptedPeer peer;
  SimulatedSerialPort port{clock, &peer};
  int expected = 0;
  // expected is passed to the link by reference; the RTU length test reads it afterwards to see
  // the reply length the link worked out.
  MonitorLink link{port, clock, *this, expected};
  std::vector<Event> events;
  std::vector<std::string> lost;
  int bytesEvents = 0;
  std::function<void()> next;
};

// A two-register read at 0x4700 in both framings, and its reply (byte count 4, then four data
// bytes), each wrapped for its framing by framed.
const Request asciiRead = buildRequest(Framing::Ascii, 1, kReadHolding, 0x4700, 2);
const Request rtuRead = buildRequest(Framing::Rtu, 1, kReadHolding, 0x4700, 2);
const Bytes asciiReadReply = framed(Framing::Ascii, {1, 3, 4, 0, 0xFA, 0xFF, 0xFF});
const Bytes rtuReadReply = framed(Framing::Rtu, {1, 3, 4, 0, 0xFA, 0xFF, 0xFF});

// With no answer, each row of the time-out table ends the wait after its ticks, and not before.
TEST_F(MonitorLinkTest, SilenceEndsAfterTheTableTicks) {
  struct Row {
    Framing framing;
    int baud;
    MonitorSendOptions options;
    int ticks;
    Ended ending;
  };
  // Each row gives the framing, baud rate, send options and the tick count at which the wait must
  // end. A broadcast ends through the broadcast callback; ASCII pending writes and unlocks wait 50
  // ticks and a plain ASCII read 18; RTU reads wait 1, 2 or 3 ticks at 38400, 9600 and 4800 baud;
  // longTimeout waits 10 ticks at 38400.
  const std::vector<Row> rows{
      {Framing::Ascii, 9600, {.broadcast = true}, 5, Ended::Broadcast},
      {Framing::Ascii, 9600, {.writePending = true}, 50, Ended::Timeout},
      {Framing::Ascii, 9600, {.unlockPending = true}, 50, Ended::Timeout},
      {Framing::Ascii, 9600, {}, 18, Ended::Timeout},
      {Framing::Rtu, 38400, {.longTimeout = true}, 10, Ended::Timeout},
      {Framing::Rtu, 38400, {}, 1, Ended::Timeout},
      {Framing::Rtu, 9600, {}, 2, Ended::Timeout},
      {Framing::Rtu, 4800, {}, 3, Ended::Timeout},
      {Framing::Rtu, 9600, {.broadcast = true}, 2, Ended::Broadcast},
  };
  // The link is reopened for each row so the row's baud rate applies. One millisecond before the
  // limit there must be no event; exactly at the limit there must be one, with the link free
  // again.
  for (const auto& row : rows) {
    link.close();
    openAt(row.baud);
    events.clear();
    const auto start = clock.nowMs();
    ASSERT_TRUE(link.send(buildRequest(row.framing, 1, kReadHolding, 0x4700, 2), row.options));
    clock.advanceTo(start + row.ticks * kTickMs - 1);
    EXPECT_TRUE(events.empty()) << row.ticks;
    clock.advanceTo(start + row.ticks * kTickMs);
    ASSERT_EQ(events.size(), 1u) << row.ticks;
    EXPECT_EQ(events[0].kind, row.ending) << row.ticks;
    EXPECT_FALSE(link.busy());
  }
}

TEST_F(MonitorLinkTest, AsciiReplySplitOverDeliveriesEndsAtLineFeed) {
  openAt(9600);
  // The reply arrives in four deliveries and only the last, the line feed, completes it, so the
  // event comes at 20 ms and each delivery raises one bytes event.
  peer.answer({{5, part(asciiReadReply, 0, 4)},
               {9, part(asciiReadReply, 4, 12)},
               {14, part(asciiReadReply, 12, asciiReadReply.size() - 1)},
               {20, {'\n'}}});
  run(asciiRead);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Ended::Reply);
  EXPECT_EQ(events[0].atMs, 20);
  EXPECT_EQ(events[0].received, asciiReadReply);
  EXPECT_EQ(bytesEvents, 4);
  EXPECT_TRUE(checkReply(asciiRead, events[0].received).ok());
  ASSERT_EQ(peer.received.size(), 1u);
  EXPECT_EQ(peer.received[0], Bytes(asciiRead.bytes().begin(), asciiRead.bytes().end()));
}

TEST_F(MonitorLinkTest, AsciiWithoutLineFeedIsATimeoutCountedFromTheLastByte) {
  openAt(9600);
  // Everything but the LF: each delivery re-arms the full 18 ticks.
  peer.answer({{5, part(asciiReadReply, 0, 10)},
               {500, part(asciiReadReply, 10, asciiReadReply.size() - 1)}});
  // The last bytes land at 500 ms, so the time-out comes at 500 + 18 × kTickMs; a wait counted
  // from the send would have ended earlier.
  run(asciiRead);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Ended::Timeout);
  EXPECT_EQ(events[0].atMs, 500 + 18 * kTickMs);
  EXPECT_TRUE(events[0].received.empty());  // the receive count is cleared
  EXPECT_EQ(bytesEvents, 2);
}

TEST_F(MonitorLinkTest, RtuReplyEndsAtTheLengthItAnnounces) {
  openAt(9600);
  // One byte, then the function, then the byte count and the rest.
  peer.answer({{3, part(rtuReadReply, 0, 1)},
               {6, part(rtuReadReply, 1, 2)},
               {9, part(rtuReadReply, 2, 5)},
               {12, part(rtuReadReply, 5, rtuReadReply.size())}});
  // The length is known once the third delivery brings the byte count: 3 header bytes + 4 data + 2
  // CRC sets expected to 9. The reply ends at 12 ms, when the ninth byte lands, without waiting
  // for silence.
  run(rtuRead);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Ended::Reply);
  EXPECT_EQ(events[0].atMs, 12);
  EXPECT_EQ(events[0].received, rtuReadReply);
  EXPECT_EQ(expected, 9);
}

TEST_F(MonitorLinkTest, RtuWriteEchoAndWriteExceptionEndAtTheirLength) {
  openAt(9600);
  const Request write = buildRequest(Framing::Rtu, 1, kWriteSingle, 0x4701, 100);
  const Bytes echo(write.bytes().begin(), write.bytes().end());
  const Bytes exception = framed(Framing::Rtu, {1, 0x86, 2});
  peer.answer({{4, echo}});
  peer.answer({{4, exception}});
  // next sends the same write from inside the first reply's handler. The second transaction
  // therefore starts at 4 ms, and its five-byte exception (address, 0x86, code and two CRC bytes)
  // completes at 8 ms.
  next = [&] { link.send(write, {.writePending = true}); };
  run(write, {.writePending = true});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, Ended::Reply);
  EXPECT_EQ(events[0].atMs, 4);
  EXPECT_EQ(events[0].received, echo);
  EXPECT_EQ(events[1].kind, Ended::Reply);
  EXPECT_EQ(events[1].atMs, 8);  // sent at 4 from the first reply's handler
  EXPECT_EQ(events[1].received, exception);
}

// Function 103 has no length rule: at 38400 baud its reply ends one tick after its last byte.
TEST_F(MonitorLinkTest, Rtu103ReplyEndsOneTickAfterItsLastByteAt38400) {
  openAt(38400);
  const Request identify = buildRequest(Framing::Rtu, 1, kVendorRead, 0x0000, 1);
  const Bytes reply = framed(Framing::Rtu, {1, 103, 2, 0, 2});
  // Deliveries land at 10 and 40 ms. With no length to reach, the link waits for one silent tick
  // after the last byte, so the reply ends at 40 + kTickMs.
  peer.answer({{10, part(reply, 0, 3)}, {40, part(reply, 3, reply.size())}});
  run(identify);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Ended::Reply);
  EXPECT_EQ(events[0].atMs, 40 + kTickMs);
  EXPECT_EQ(events[0].received, reply);
}

// A reply shorter than the request expects (a read exception) waits one more time-out.
TEST_F(MonitorLinkTest, ShortRtuReplyIsHandedOverAtTheSecondTimeout) {
  openAt(9600);
  const Bytes exception = framed(Framing::Rtu, {1, 0x83, 2});
  peer.answer({{5, exception}});
  // The five-byte exception lands at 5 ms, but a read reply is nine bytes long. At 5 ms plus two
  // ticks (the 9600-baud RTU time-out) no event has been raised yet: the link is in its grace
  // wait, no longer awaiting a reply but still busy and refusing another send.
  ASSERT_TRUE(link.send(rtuRead, {}));
  clock.advanceTo(5 + 2 * kTickMs);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(link.graceWait());
  EXPECT_FALSE(link.awaitingReply());
  EXPECT_TRUE(link.busy());
  EXPECT_FALSE(link.send(rtuRead, {}));  // still one request in flight
  // The second time-out hands the short frame over as a reply at 5 + 4 × kTickMs, and checkReply
  // turns its exception into the illegal-address read text.
  clock.runUntilIdle(60'000);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Ended::Reply);
  EXPECT_EQ(events[0].atMs, 5 + 4 * kTickMs);
  EXPECT_EQ(events[0].received, exception);
  EXPECT_FALSE(link.graceWait());
  EXPECT_EQ(replyErrorText(checkReply(rtuRead, events[0].received)),
            " Read error : illegal address  !!!");
}

TEST_F(MonitorLinkTest, BytesDuringTheGraceWaitStillCompleteTheReply) {
  openAt(9600);
  // The controller pauses mid-reply for longer than the time-out.
  peer.answer({{5, part(rtuReadReply, 0, 6)}, {5 + 2 * kTickMs + 30, part(rtuReadReply, 6, 9)}});
  // Six of the nine bytes arrive at 5 ms and the last three arrive 30 ms after the first time-out.
  // They land inside the grace wait and complete the reply at that moment instead of at the second
  // time-out.
  run(rtuRead);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Ended::Reply);
  EXPECT_EQ(events[0].atMs, 5 + 2 * kTickMs + 30);
  EXPECT_EQ(events[0].received, rtuReadReply);
}

// More than one connected slot: an RTU request waits more than 20 ms, with the link busy.
TEST_F(MonitorLinkTest, RtuPauseOnlyWithSeveralConnectedSlots) {
  openAt(19200);
  // With two connected slots an RTU request is held back. The link is busy and refuses a second
  // send, and nothing is written until 21 ms, so the pause lasts more than 20 ms.
  ASSERT_TRUE(link.send(rtuRead, {.connectedCount = 2}));
  EXPECT_TRUE(link.busy());
  EXPECT_TRUE(link.waitingForPause());
  EXPECT_FALSE(link.send(rtuRead, {.connectedCount = 2}));
  clock.advanceTo(20);
  EXPECT_TRUE(port.written().empty());
  clock.advanceTo(21);
  ASSERT_EQ(port.written().size(), 1u);
  EXPECT_EQ(port.written()[0].atMs, 21);
  clock.runUntilIdle(60'000);

  const auto t = clock.nowMs();
  // With one connected slot the request is written at once, at the current virtual time.
  ASSERT_TRUE(link.send(rtuRead, {.connectedCount = 1}));
  ASSERT_EQ(port.written().size(), 2u);
  EXPECT_EQ(port.written()[1].atMs, t);

  // ASCII never pauses.
  clock.runUntilIdle(60'000);
  ASSERT_TRUE(link.send(asciiRead, {.connectedCount = 4}));
  EXPECT_EQ(port.written().size(), 3u);
}

TEST_F(MonitorLinkTest, BytesBeyondTheReceiveBufferAreDropped) {
  openAt(9600);
  // 150 characters of noise, then LF: complete, with the first 100 kept.
  Bytes noise(150, 'A');
  noise.push_back('\n');
  // The line feed still completes the reply even though the noise overran the buffer;
  // receiveOverflowed reports the overrun, and checkReply classes the kept bytes as a format
  // error.
  peer.answer({{5, noise}});
  run(asciiRead);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Ended::Reply);
  EXPECT_EQ(events[0].received.size(), static_cast<std::size_t>(kRxBufferSize));
  EXPECT_TRUE(link.receiveOverflowed());
  EXPECT_EQ(checkReply(asciiRead, events[0].received).error, ErrorClass::Format);

  // An RTU frame announcing 200 data bytes can never reach its length: it ends by silence.
  Bytes longFrame{1, 3, 200};
  // 160 bytes in all, far short of 3 + 200 + 2. The frame is handed over as a reply once the waits
  // run out, and the truncated frame fails its checksum.
  longFrame.resize(160, 0x55);
  events.clear();
  peer.answer({{5, longFrame}});
  run(rtuRead);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Ended::Reply);
  EXPECT_EQ(events[0].received.size(), static_cast<std::size_t>(kRxBufferSize));
  EXPECT_EQ(checkReply(rtuRead, events[0].received).error, ErrorClass::Checksum);
}

TEST_F(MonitorLinkTest, StaleTimerAndStrayBytesNeverEndATransaction) {
  openAt(9600);
  peer.answer({{5, asciiReadReply}});
  run(asciiRead);
  ASSERT_EQ(events.size(), 1u);

  // Bytes while idle are nobody's reply and start no wait.
  port.injectArrival({clock.nowMs() + 1, bytesOf(":01\r\n")});
  // Bytes injected while idle raise no end event and arm no reply timer.
  clock.runUntilIdle(60'000);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_FALSE(port.timerArmed(PortTimer::Reply));

  // The first request's timer expiry, delivered late, is ignored by the second transaction.
  ASSERT_TRUE(link.send(asciiRead, {}));
  const auto sentAt = clock.nowMs();
  // A Reply timer expiry that does not match the current send is fired by hand. The link keeps
  // awaiting, and the second transaction still times out a full 18 ticks after its own send.
  static_cast<SerialPortListener&>(link).timerFired(PortTimer::Reply, 1);
  EXPECT_TRUE(link.awaitingReply());
  clock.runUntilIdle(60'000);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, Ended::Timeout);
  EXPECT_EQ(events[1].atMs, sentAt + 18 * kTickMs);
}

TEST_F(MonitorLinkTest, VanishedPortEndsTheTransactionAsATimeout) {
  PortOwner owner = PortOwner::None;
  // The owner word is set to Monitor by a successful open and back to None by close, even after
  // the port vanished. A failed open leaves it at None.
  link.setOwnerWord(&owner);
  openAt(9600);
  EXPECT_EQ(owner, PortOwner::Monitor);
  ASSERT_TRUE(link.send(asciiRead, {}));
  clock.advanceTo(100);
  // Losing the port at 100 ms reports its message once and closes the link, but the pending wait
  // still ends as a time-out 18 ticks after the send.
  port.vanish("adapter pulled");
  EXPECT_EQ(lost, std::vector<std::string>{"adapter pulled"});
  EXPECT_FALSE(link.isOpen());
  clock.runUntilIdle(60'000);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Ended::Timeout);
  EXPECT_EQ(events[0].atMs, 18 * kTickMs);
  // Closing after the loss still gives the line back.
  link.close();
  EXPECT_EQ(owner, PortOwner::None);
}

TEST_F(MonitorLinkTest, FailedOpenLeavesTheLineFree) {
  PortOwner owner = PortOwner::None;
  link.setOwnerWord(&owner);
  port.failNextOpen("busy");
  LineSettings line;
  const OpenResult result = link.open(line);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "busy");
  EXPECT_EQ(owner, PortOwner::None);
}

TEST_F(MonitorLinkTest, CloseDuringATransactionEndsItSilently) {
  openAt(9600);
  peer.answer({{50, asciiReadReply}});
  ASSERT_TRUE(link.send(asciiRead, {}));
  clock.advanceTo(10);
  // Closing at 10 ms, before the reply due at 50, ends the transaction with no listener event, and
  // the later delivery is not taken as a reply.
  link.close();
  clock.runUntilIdle(60'000);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(link.busy());
}

}  // namespace
}  // namespace velkor::comm
