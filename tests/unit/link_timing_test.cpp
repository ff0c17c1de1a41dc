/*
 * Tests the serial link's timing rules. The tick-count functions set how long each client waits
 * for a reply, chosen by framing, baud rate and what is being sent. applyExpectedLengthRule
 * narrows the expected reply length byte by byte as a reply fills the fixed-size ReceiveBuffer.
 * The length starts at 250 and is refined once the function byte, and for reads the byte count,
 * has arrived. The last test fixes that the buffer refuses bytes beyond its size and flags the
 * overflow.
 */
#include "comm/link_timing.h"

#include <gtest/gtest.h>

#include <vector>

namespace velkor::comm {
namespace {

// One expected result of monitorTimeoutTicks for a framing, a baud rate and a set of send options.
struct MonitorRow {
  Framing framing;
  int baud;
  MonitorSendOptions options;
  int ticks;
};

// Every row of the monitor's table, and cases where several conditions hold: the first row wins.
TEST(MonitorTimeoutTicks, TableInOrder) {
  const MonitorSendOptions plain{};
  const MonitorSendOptions broadcast{.broadcast = true};
  const MonitorSendOptions write{.writePending = true};
  const MonitorSendOptions unlock{.unlockPending = true};
  const MonitorSendOptions longWait{.longTimeout = true};
  const MonitorSendOptions everything{
      .broadcast = true, .writePending = true, .unlockPending = true, .longTimeout = true};
  // In ASCII, broadcast (5) wins over write or unlock (50), which win over the plain 18. In RTU, a
  // long timeout (10) comes first. Otherwise the baud rate alone decides: 38400 gives 1, 19200 and
  // 9600 give 2, and 4800 and 2400 give 3.
  const std::vector<MonitorRow> rows{
      {Framing::Ascii, 9600, broadcast, 5},  {Framing::Ascii, 9600, write, 50},
      {Framing::Ascii, 9600, unlock, 50},    {Framing::Ascii, 9600, plain, 18},
      {Framing::Ascii, 38400, longWait, 18},  // LongTimeout is an RTU rule
      {Framing::Ascii, 2400, everything, 5}, {Framing::Rtu, 9600, longWait, 10},
      {Framing::Rtu, 38400, everything, 10}, {Framing::Rtu, 38400, plain, 1},
      {Framing::Rtu, 19200, plain, 2},       {Framing::Rtu, 9600, write, 2},
      {Framing::Rtu, 9600, broadcast, 2},  // no broadcast row in RTU: the baud rate decides
      {Framing::Rtu, 4800, plain, 3},        {Framing::Rtu, 2400, unlock, 3},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(monitorTimeoutTicks(row.framing, row.baud, row.options), row.ticks)
        << (row.framing == Framing::Rtu ? "RTU " : "ASCII ") << row.baud;
  }
}

TEST(RecorderTimeoutTicks, Table) {
  // The recorder ignores the baud rate in ASCII and always waits 15. In RTU it waits 3 ticks at
  // 4800 and 2 at 9600 and above.
  EXPECT_EQ(recorderTimeoutTicks(Framing::Ascii, 2400), 15);
  EXPECT_EQ(recorderTimeoutTicks(Framing::Ascii, 38400), 15);
  EXPECT_EQ(recorderTimeoutTicks(Framing::Rtu, 4800), 3);
  EXPECT_EQ(recorderTimeoutTicks(Framing::Rtu, 9600), 2);
  EXPECT_EQ(recorderTimeoutTicks(Framing::Rtu, 38400), 2);
}

TEST(PortSetupTimeoutTicks, Table) {
  EXPECT_EQ(portSetupTimeoutTicks(PortSetupRequest::Search), 2);
  EXPECT_EQ(portSetupTimeoutTicks(PortSetupRequest::ProtocolChange), 18);
}

// The expected length after each byte of a reply, fed one byte at a time.
std::vector<int> expectedAfterEachByte(const std::vector<std::uint8_t>& reply, LinkClient client) {
  ReceiveBuffer buffer;
  // clear leaves the buffer empty and not overflowed before the first byte arrives.
  buffer.clear();
  // -1 means no length is known yet. applyExpectedLengthRule updates the value in place after each
  // byte.
  int expected = -1;
  std::vector<int> out;
  for (auto b : reply) {
    buffer.append(b);
    applyExpectedLengthRule(buffer, client, expected);
    out.push_back(expected);
  }
  return out;
}

TEST(ExpectedLengthRule, ByFunctionByte) {
  using V = std::vector<int>;
  const auto monitor = LinkClient::Monitor;
  const auto recorder = LinkClient::Recorder;
  // The default 250 stands until the byte count arrives. Then 4 data bytes plus address, function,
  // count and 2 CRC bytes give 9.
  EXPECT_EQ(expectedAfterEachByte({1, 3, 4, 0}, monitor), (V{250, 250, 9, 9}));
  EXPECT_EQ(expectedAfterEachByte({1, 6, 0x47}, monitor), (V{250, 8, 8}));
  // A write exception (0x86) is known to be 5 bytes for the monitor, but the recorder keeps 250
  // for it.
  EXPECT_EQ(expectedAfterEachByte({1, 0x86, 2}, monitor), (V{250, 5, 5}));
  EXPECT_EQ(expectedAfterEachByte({1, 0x86, 2}, recorder), (V{250, 250, 250}));
  // 103 and read exceptions keep 250: they end by time-out.
  EXPECT_EQ(expectedAfterEachByte({1, 103, 2, 0}, monitor), (V{250, 250, 250, 250}));
  EXPECT_EQ(expectedAfterEachByte({1, 0x83, 2, 0}, monitor), (V{250, 250, 250, 250}));
  // A byte count larger than the receive buffer is still taken as said.
  EXPECT_EQ(expectedAfterEachByte({1, 3, 200}, recorder), (V{250, 250, 205}));
}

TEST(ReceiveBuffer, NeverWritesPastItsSize) {
  ReceiveBuffer buffer;
  buffer.clear();
  // Exactly kRxBufferSize appends succeed. The next one is refused and sets the overflow flag,
  // leaving the stored bytes and the count unchanged.
  for (int i = 0; i < kRxBufferSize; ++i) EXPECT_TRUE(buffer.append(static_cast<std::uint8_t>(i)));
  EXPECT_FALSE(buffer.overflowed());
  EXPECT_FALSE(buffer.append(0xAA));
  EXPECT_TRUE(buffer.overflowed());
  EXPECT_EQ(buffer.count(), kRxBufferSize);
  EXPECT_EQ(buffer.bytes().back(), kRxBufferSize - 1);
  // clear resets both the count and the overflow flag.
  buffer.clear();
  EXPECT_EQ(buffer.count(), 0);
  EXPECT_FALSE(buffer.overflowed());
}

}  // namespace
}  // namespace velkor::comm
