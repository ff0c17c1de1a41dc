// The traffic ring, the tap that fills it, the health figures and their advice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/virtual_clock.h"
#include "traffic/bus_health.h"
#include "traffic/health_advice.h"
#include "traffic/traffic_ring.h"
#include "traffic/traffic_text.h"
#include "traffic/transaction_tap.h"

namespace velkor::traffic {
namespace {

// Builds a read-holding transaction for the tally tests. A Timeout always gets round trip -1
// whatever roundTripMs is passed, which is how a time-out reaches the tally.
Transaction record(int address, Outcome outcome, int roundTripMs = 40) {
  Transaction t;
  t.address = static_cast<std::uint8_t>(address);
  t.function = comm::kReadHolding;
  t.outcome = outcome;
  t.roundTripMs = outcome == Outcome::Timeout ? -1 : roundTripMs;
  return t;
}

// Capacity 3 with atMs 1..5 pushed: 1 and 2 are dropped, at(0) is the oldest kept (3) and newest()
// the last push (5). total() still counts all five pushes, and memoryBytes is three Transaction
// slots.
TEST(TrafficRing, KeepsTheLatestInOrderWithinItsBound) {
  TrafficRing ring(3);
  EXPECT_EQ(ring.size(), 0u);
  for (int i = 1; i <= 5; ++i) {
    Transaction t;
    t.atMs = i;
    ring.push(t);
  }
  EXPECT_EQ(ring.capacity(), 3u);
  ASSERT_EQ(ring.size(), 3u);
  EXPECT_EQ(ring.at(0).atMs, 3);
  EXPECT_EQ(ring.at(1).atMs, 4);
  EXPECT_EQ(ring.at(2).atMs, 5);
  EXPECT_EQ(ring.newest().atMs, 5);
  EXPECT_EQ(ring.total(), 5u);
  EXPECT_EQ(ring.memoryBytes(), 3 * sizeof(Transaction));
}

// Before the ring fills, at(0) is the first push and the order follows the pushes.
TEST(TrafficRing, BelowItsBoundHoldsEverythingOldestFirst) {
  TrafficRing ring(4);
  for (int i = 1; i <= 2; ++i) {
    Transaction t;
    t.atMs = i;
    ring.push(t);
  }
  ASSERT_EQ(ring.size(), 2u);
  EXPECT_EQ(ring.at(0).atMs, 1);
  EXPECT_EQ(ring.at(1).atMs, 2);
}

// The tap stamps times from this virtual clock and writes each finished transaction into the ring
// of 8, tagged as the monitor client.
class TapTest : public ::testing::Test {
 protected:
  comm::VirtualClock clock;
  TrafficRing ring{8};
  TransactionTap tap{ring, clock, Client::Monitor};
};

// Trace: begin(slot 1, kind 5), the clock moves to 100, sent at 100, reply pieces at 112 and 118,
// then ended. atMs is the send time (100), roundTripMs is 118 − 100 = 18, measured to the last
// piece, and the two pieces join into "03 03 04 00".
TEST_F(TapTest, RecordsTheRequestItsReplyAndTheRoundTrip) {
  const comm::Request request =
      comm::buildRequest(comm::Framing::Rtu, 3, comm::kReadHolding, 0x4700, 2);
  tap.received(std::vector<std::uint8_t>{0x55}, 0);  // before any request: not a reply
  tap.begin(1, 5, {});
  clock.advanceBy(100);
  tap.sent(request.bytes(), clock.nowMs());
  tap.received(std::vector<std::uint8_t>{0x03, 0x03}, 112);
  tap.received(std::vector<std::uint8_t>{0x04, 0x00}, 118);
  tap.ended(request, Outcome::Checksum);

  ASSERT_EQ(ring.size(), 1u);
  const Transaction& t = ring.newest();
  EXPECT_EQ(t.atMs, 100);
  EXPECT_EQ(t.roundTripMs, 18);
  EXPECT_EQ(t.slot, 1);
  // No name was given to begin, so the request is named by its poll kind 5.
  EXPECT_EQ(requestName(t), "kind 5");
  EXPECT_EQ(t.address, 3);
  EXPECT_EQ(t.reg, 0x4700);
  EXPECT_EQ(t.operand, 2);
  EXPECT_EQ(hexText(t.sentBytes()), "03 03 47 00 00 02 D1 5D");
  EXPECT_EQ(hexText(t.receivedBytes()), "03 03 04 00");
  EXPECT_EQ(outcomeText(t), "Received checksum error !!!");
}

// Only begin and ended are called, with no sent(). The expected atMs of 7 is the clock reading at
// ended. There are no sent bytes and no round trip, and the name "write" passed to begin replaces
// the kind.
TEST_F(TapTest, ARequestTheLineRefusedIsRecordedWithoutBytes) {
  const comm::Request request =
      comm::buildRequest(comm::Framing::Ascii, 2, comm::kWriteSingle, 0x4701, -5);
  tap.begin(0, -1, "write");
  clock.advanceBy(7);
  tap.ended(request, Outcome::NotSent);
  const Transaction& t = ring.newest();
  EXPECT_EQ(t.atMs, 7);
  EXPECT_EQ(t.sentLength, 0);
  EXPECT_EQ(t.roundTripMs, -1);
  EXPECT_EQ(requestName(t), "write");
  // A write-single operand shows as a signed value, so -5 stays "value -5".
  EXPECT_EQ(cellsOf(t, 0).operand, "value -5");
  EXPECT_EQ(outcomeText(t), "Request not sent: the serial port is closed");
}

// replyAddress is taken from the reply's own address field. In ASCII that is the two characters
// after ':' ("05" gives 5). In RTU it is the first byte (0x07 gives 7).
TEST_F(TapTest, AForeignReplyNamesTheAddressItCameFrom) {
  struct Case {
    comm::Framing framing;
    std::vector<std::uint8_t> reply;
    int from;
  };
  const Case cases[] = {
      {comm::Framing::Ascii, {':', '0', '5', '0', '3'}, 5},
      {comm::Framing::Rtu, {0x07, 0x03, 0x02}, 7},
  };
  // Both cases share one ring, so each check reads newest(), the record just ended.
  for (const Case& c : cases) {
    const comm::Request request = comm::buildRequest(c.framing, 3, comm::kReadHolding, 0x4700, 1);
    tap.begin(0, 2, {});
    tap.sent(request.bytes(), 0);
    tap.received(c.reply, 30);
    tap.ended(request, Outcome::ForeignAddress);
    EXPECT_EQ(ring.newest().replyAddress, c.from);
    EXPECT_EQ(outcomeText(ring.newest()),
              "Address not correct (reply from address " + std::to_string(c.from) + ")");
  }
}

// 130 reply bytes arrive but only the first 100 are kept. receivedCut marks the loss, and
// hexText(..., true) then ends with an ellipsis after the last kept byte.
TEST_F(TapTest, KeepsAtMostTheReceiveBufferAndSaysSo) {
  const comm::Request request =
      comm::buildRequest(comm::Framing::Rtu, 1, comm::kReadHolding, 0x4700, 1);
  tap.begin(0, 2, {});
  tap.sent(request.bytes(), 0);
  tap.received(std::vector<std::uint8_t>(130, 0xAA), 5);
  tap.ended(request, Outcome::Format);
  EXPECT_EQ(ring.newest().receivedLength, 100);
  EXPECT_TRUE(ring.newest().receivedCut);
  EXPECT_TRUE(hexText(ring.newest().receivedBytes(), true).ends_with("AA \u2026"));
}

// Counting traced: answered 17 = 16 Ok + 1 exception reply, and replies() 19 = 17 answered + 2
// checksum, with the time-out in neither. Round trips come only from answered records, so 30 and
// 31 are left out. lastError is the exception because it is the last error added for address 3.
TEST(HealthTally, FiguresOfAScriptedSequence) {
  HealthTally tally;
  // Address 3: 20 transactions; 16 answered in 10..25 ms, 2 checksum errors, 1 time-out,
  // 1 exception code 2.
  for (int i = 0; i < 16; ++i) tally.add(record(3, Outcome::Ok, 10 + i));
  tally.add(record(3, Outcome::Checksum, 30));
  tally.add(record(3, Outcome::Checksum, 31));
  tally.add(record(3, Outcome::Timeout));
  Transaction refused = record(3, Outcome::Exception, 12);
  refused.replyFunction = comm::kReadException;
  refused.exceptionCode = 2;
  refused.atMs = 777;
  tally.add(refused);
  // Address 4: a foreign reply, then silence. A broadcast and a search probe are no one's.
  Transaction foreign = record(4, Outcome::ForeignAddress, 20);
  foreign.replyAddress = 5;
  tally.add(foreign);
  tally.add(record(4, Outcome::Timeout));
  // Address 0 and the search probe to address 9 are left out of the figures, which is why only two
  // entries come back.
  tally.add(record(0, Outcome::Ok));
  Transaction probe = record(9, Outcome::Timeout);
  probe.searchProbe = true;
  tally.add(probe);

  const std::vector<HealthFigures> figures = tally.figures();
  ASSERT_EQ(figures.size(), 2u);
  const HealthFigures& a = figures[0];
  EXPECT_EQ(a.address, 3);
  EXPECT_EQ(a.transactions, 20);
  EXPECT_EQ(a.answered, 17);
  EXPECT_EQ(a.timeouts, 1);
  EXPECT_EQ(a.checksumErrors, 2);
  EXPECT_EQ(a.exceptions, 1);
  EXPECT_EQ(a.exceptionsByCode.at(2), 1);
  EXPECT_EQ(a.replies(), 19);
  // Round trips of the 17 answers: 10..25 and 12; the 9th is 17, the 17th (95 %) is 25.
  EXPECT_EQ(a.medianMs, 17);
  EXPECT_EQ(a.p95Ms, 25);
  ASSERT_TRUE(a.lastError);
  EXPECT_EQ(a.lastError->atMs, 777);

  const HealthFigures& b = figures[1];
  EXPECT_EQ(b.address, 4);
  EXPECT_EQ(b.foreignReplies, 1);
  EXPECT_EQ(b.lastForeignAddress, 5);
  EXPECT_EQ(b.answered, 0);
  // With no answers there is no round trip, so the median is empty rather than zero.
  EXPECT_FALSE(b.medianMs);
}

// With two answers, 5 ms and 90 000 ms, the median is the lower one, and the 95th percentile is
// reported as 2000, not 90 000: round trips beyond the last step count in that step.
TEST(HealthTally, AVeryLateReplyCountsInTheLastStep) {
  HealthTally tally;
  tally.add(record(1, Outcome::Ok, 5));
  tally.add(record(1, Outcome::Ok, 90'000));
  const HealthFigures f = tally.figures()[0];
  EXPECT_EQ(f.medianMs, 5);
  EXPECT_EQ(f.p95Ms, 2000);
}

// Figures as counts: transactions, answered, time-outs, checksum, format, exceptions, foreign.
HealthFigures figuresOf(long transactions, long answered, long timeouts, long checksum, long format,
                        long exceptions, long foreign = 0, long collisions = 0) {
  // The address is fixed at 3 and the foreign address at 5, which is why the advice texts below
  // name "address 3" and "address 5".
  HealthFigures f;
  f.address = 3;
  f.transactions = transactions;
  f.answered = answered;
  f.timeouts = timeouts;
  f.checksumErrors = checksum;
  f.formatErrors = format;
  f.exceptions = exceptions;
  f.foreignReplies = foreign;
  f.lastForeignAddress = 5;
  f.collisions = collisions;
  return f;
}

// Percentages traced: 20 checksum among 480 + 20 replies is 4 %, 8 among 92 + 8 is 8 %, 5 broken
// frames among 95 + 5 is 5 %. Time-outs are 10 of 100 requests and refusals 20 of 100. Two
// transactions give no advice yet, while twelve silent ones do. A single collision among 500 still
// gets checksum advice, but 12 among 40 get the two-replies advice.
TEST(HealthAdvice, OneRuleEach) {
  struct Case {
    const char* what;
    HealthFigures figures;
    std::string advice;
  };
  const Case cases[] = {
      {"healthy", figuresOf(500, 500, 0, 0, 0, 0), ""},
      {"healthy with a little noise", figuresOf(500, 495, 2, 3, 0, 0), ""},
      {"a model code 0 refusing its identification", figuresOf(200, 200, 0, 0, 0, 1), ""},
      {"too early to tell", figuresOf(2, 0, 2, 0, 0, 0), ""},
      {"silence", figuresOf(12, 0, 12, 0, 0, 0),
       "no reply at all: check address, baud rate and framing (try Auto Detect)"},
      {"two replies at once", figuresOf(40, 0, 0, 30, 10, 0, 0, 12),
       "two replies at once to requests for address 3: two controllers may share this address"},
      {"a byte damaged into a start of frame", figuresOf(500, 480, 0, 20, 0, 0, 0, 1),
       "checksum errors on 4 % of replies: check wiring, termination and ground"},
      {"foreign replies", figuresOf(40, 38, 1, 0, 0, 0, 1),
       "replies from address 5 while polling 3: two controllers may share an address"},
      {"garbage only", figuresOf(10, 0, 2, 3, 5, 0),
       "replies but none readable: check baud rate, data bits, parity and framing (ASCII or "
       "RTU)"},
      {"checksum errors", figuresOf(100, 92, 0, 8, 0, 0),
       "checksum errors on 8 % of replies: check wiring, termination and ground"},
      {"broken frames", figuresOf(100, 95, 0, 0, 5, 0),
       "broken frames in 5 % of replies: check termination, the converter's direction "
       "switching and for a second master"},
      {"lost replies", figuresOf(100, 90, 10, 0, 0, 0),
       "no reply to 10 % of requests: check termination, cable length and the converter's "
       "direction switching"},
      {"refusals", figuresOf(100, 100, 0, 0, 0, 20),
       "the controller refuses 20 % of requests: check its model code and security level"},
  };
  // The case name is streamed into the failure message, so a failing rule can be identified.
  for (const Case& c : cases) EXPECT_EQ(adviceFor(c.figures), c.advice) << c.what;
}

// Figures traced: 45 answered of 51 is 88.2 %, 1 time-out of 51 is 2.0 %, and 5 checksum errors
// over 50 replies is 10.0 %. The checksum share is measured over replies, not transactions (5 / 51
// would be 9.8 %). The last error is the time-out, the last error added.
TEST(HealthText, ABlockPerControllerInPlainWords) {
  HealthTally tally;
  for (int i = 0; i < 45; ++i) tally.add(record(3, Outcome::Ok, 40));
  for (int i = 0; i < 5; ++i) tally.add(record(3, Outcome::Checksum, 41));
  tally.add(record(3, Outcome::Timeout));
  const std::vector<std::string> expected = {
      "health address 3:",
      "  transactions 51",
      "  answered 88.2 %",
      "  time-outs 1 (2.0 %)",
      "  checksum errors 10.0 %",
      "  format errors 0.0 %",
      "  exceptions 0",
      "  foreign-address replies 0",
      "  replies of two at once 0",
      "  round trip median 40 ms, 95th percentile 40 ms",
      "  last error 0.000 s Received data time out error",
      "  advice: checksum errors on 10 % of replies: check wiring, termination and ground",
  };
  EXPECT_EQ(healthLines(tally.figures()[0], 0), expected);

  HealthTally silent;
  for (int i = 0; i < 3; ++i) silent.add(record(7, Outcome::Timeout));
  const std::vector<std::string> lines = healthLines(silent.figures()[0], 0);
  // Index 9 is the round-trip line, the same position as in the block above. With only time-outs
  // it says "no reply" instead of giving times.
  EXPECT_EQ(lines[9], "  round trip no reply");
}

// A field is quoted only if it has a comma or a quote, so "b c" stays bare, and inner quotes are
// doubled.
TEST(TrafficText, CsvQuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(csvLine({"a", "b c", "x,y", "say \"hi\""}), "a,b c,\"x,y\",\"say \"\"hi\"\"\"");
}

}  // namespace
}  // namespace velkor::traffic
