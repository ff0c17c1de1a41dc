// The line: who answers what, frame assembly, protocol change, broadcast, faults and timing.
#include <gtest/gtest.h>

#include <random>

#include "comm/crc16.h"
#include "sim/frame_assembler.h"
#include "sim_fixture.h"

namespace velkor::sim::testing {
namespace {

using comm::Framing;
using comm::Parity;

// An empty subclass that gives these tests their own suite name while reusing the fixture's line,
// clock and frame helpers.
class SimLineTest : public SimLineFixture {};

// Device 1 listens at 9600,7,E,1 ASCII and device 2 at 9600,8,N,1 RTU. A request is answered only
// when baud, data bits, parity, stop bits, framing and address all match one device.
TEST_F(SimLineTest, OnlyMatchingLineSettingsAndFramingGetAnAnswer) {
  add(device(1, 1));                // 9600,7,E,1 ASCII
  add(device(2, 6, Framing::Rtu));  // 9600,8,N,1 RTU
  struct Case {
    const char* name;
    comm::LineSettings line;
    Framing framing;
    int address;
    bool answered;
  };
  const Case cases[] = {
      {"ascii device", lineOf(9600, 7, Parity::Even, 1), Framing::Ascii, 1, true},
      {"rtu device", lineOf(9600, 8, Parity::None, 1), Framing::Rtu, 2, true},
      {"wrong baud", lineOf(19200, 7, Parity::Even, 1), Framing::Ascii, 1, false},
      {"wrong data bits", lineOf(9600, 8, Parity::Even, 1), Framing::Ascii, 1, false},
      {"wrong parity", lineOf(9600, 7, Parity::Odd, 1), Framing::Ascii, 1, false},
      {"wrong stop bits", lineOf(9600, 7, Parity::Even, 2), Framing::Ascii, 1, false},
      {"rtu frame to ascii device", lineOf(9600, 7, Parity::Even, 1), Framing::Rtu, 1, false},
      {"ascii frame to rtu device", lineOf(9600, 8, Parity::None, 1), Framing::Ascii, 2, false},
      {"nobody at that address", lineOf(9600, 7, Parity::Even, 1), Framing::Ascii, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto check = sendOn(c.line, c.framing, c.address, comm::kReadHolding, 0x4700, 2);
    EXPECT_EQ(check.ok(), c.answered);
    // A mismatch must give silence, not a reply that fails its checks, so m_lastReplyEmpty is
    // checked beside ok().
    EXPECT_EQ(m_lastReplyEmpty, !c.answered);
  }
}

// All three devices start with 1000 at 0x4701, as the RTU read at the end shows.
TEST_F(SimLineTest, BroadcastIsObeyedByAllAndAnsweredByNone) {
  add(device(1, 1));
  add(device(2, 2));
  add(device(3, 6, Framing::Rtu));  // another framing does not hear it
  const auto request = comm::buildRequest(Framing::Ascii, 1, comm::kWriteSingle, 0x4701, 1500,
                                          /*broadcast=*/true);
  // No device answers a broadcast, so no bytes come back at all. Yet both ASCII devices store the
  // value: the write carries address 1 but is obeyed by device 2 as well.
  EXPECT_TRUE(raw(request, comm::LineSettings{}).empty());
  EXPECT_EQ(word(1, 0x4701), 1500);
  EXPECT_EQ(word(2, 0x4701), 1500);
  const auto other = send(Framing::Rtu, 3, comm::kReadHolding, 0x4701, 1);
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(other.words[0], 1000);
  // A broadcast read is ignored.
  const auto readAll =
      comm::buildRequest(Framing::Ascii, 1, comm::kReadHolding, 0x4700, 1, /*broadcast=*/true);
  // A read sent as broadcast gets no reply either.
  EXPECT_TRUE(raw(readAll, comm::LineSettings{}).empty());
}

// The written word 0x0233 carries address 2 in its high byte and format byte 0x33 in its low byte.
// The echo comes back at the old address and settings. After that, the old line, the old address
// and the old framing each get silence, whatever the combination. Only address 2 on the new RTU
// line answers, and 0x470B reads back as the written word.
TEST_F(SimLineTest, ProtocolChangeEchoesThenMovesToTheNewAddressAndSettings) {
  add(device(1, 2));
  // Address 2, 19200 baud, 8 bits, no parity, 1 stop bit, RTU: format byte 0x33.
  const auto oldLine = lineOf(9600, 7, Parity::Even, 1);
  const auto newLine = lineOf(19200, 8, Parity::None, 1);
  const auto echo = sendOn(oldLine, Framing::Ascii, 1, comm::kWriteSingle, 0x470B, 0x0233);
  EXPECT_TRUE(echo.ok()) << "echoed with the old address and settings";
  EXPECT_FALSE(sendOn(oldLine, Framing::Ascii, 1, comm::kReadHolding, 0x4700, 1).ok());
  EXPECT_FALSE(sendOn(newLine, Framing::Rtu, 1, comm::kReadHolding, 0x4700, 1).ok());
  EXPECT_FALSE(sendOn(oldLine, Framing::Rtu, 2, comm::kReadHolding, 0x4700, 1).ok());
  const auto now = sendOn(newLine, Framing::Rtu, 2, comm::kReadHolding, 0x470B, 1);
  ASSERT_TRUE(now.ok());
  EXPECT_EQ(now.words[0], 0x0233);
  // The synchronize write is echoed at the new settings.
  EXPECT_TRUE(sendOn(newLine, Framing::Rtu, 2, comm::kWriteSingle, 0x4722, 1).ok());
  // Settings a controller cannot take are refused and change nothing.
  for (int bad : {0x00A5, 0xF8A5, 0x01F5, 0x01AD, 0x01B3}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(refusedWith(sendOn(newLine, Framing::Rtu, 2, comm::kWriteSingle, 0x470B, bad),
                            kIllegalData));
  }
  EXPECT_TRUE(sendOn(newLine, Framing::Rtu, 2, comm::kReadHolding, 0x4700, 1).ok());
}

// The request is fed one byte per call with the clock moving 1 ms each time. For RTU at 9600 baud
// the silence is 4 ms, so the bytes still join into one frame. Reply bytes may come back from any
// call, so they are collected across all of them.
TEST_F(SimLineTest, RequestsSplitOverDeliveriesAreAssembled) {
  add(device(1, 1));
  add(device(2, 1, Framing::Rtu));
  for (Framing framing : {Framing::Ascii, Framing::Rtu}) {
    SCOPED_TRACE(framing == Framing::Ascii ? "ascii" : "rtu");
    const int address = framing == Framing::Ascii ? 1 : 2;
    const auto request = comm::buildRequest(framing, static_cast<std::uint8_t>(address),
                                            comm::kReadHolding, 0x4701, 1);
    const auto bytes = request.bytes();
    std::vector<std::uint8_t> reply;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      m_nowMs += 1;  // within the silence of RTU
      for (const auto& c :
           m_line.bytesFromMaster(bytes.subspan(i, 1), defaultLine(framing), m_nowMs)) {
        reply.insert(reply.end(), c.bytes.begin(), c.bytes.end());
      }
    }
    const auto check = comm::checkReply(request, reply);
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.words[0], 1000);
  }
}

// The ASCII noise holds a false start, ':' followed by a non-hex character and a CR LF, then a
// stray 0xFF. Exactly one chunk must come back, and it must be the reply to the real request.
TEST_F(SimLineTest, GarbageBeforeARequestIsSkipped) {
  add(device(1, 1));
  add(device(2, 1, Framing::Rtu));
  const auto ascii = comm::buildRequest(Framing::Ascii, 1, comm::kReadHolding, 0x4701, 1);
  std::vector<std::uint8_t> noisy = {'x', ':', '0', '1', 'Z', '\r', '\n', 0xFF};
  noisy.insert(noisy.end(), ascii.bytes().begin(), ascii.bytes().end());
  m_nowMs += 100;
  auto chunks = m_line.bytesFromMaster(noisy, defaultLine(Framing::Ascii), m_nowMs);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_TRUE(comm::checkReply(ascii, chunks[0].bytes).ok());

  // For RTU, the three torn bytes arrive in the same delivery as the real frame, with no silence
  // between them. The real frame must still be found and answered once.
  const auto rtu = comm::buildRequest(Framing::Rtu, 2, comm::kReadHolding, 0x4701, 1);
  std::vector<std::uint8_t> rtuNoisy = {0x02, 0x03, 0x47};  // a torn frame
  rtuNoisy.insert(rtuNoisy.end(), rtu.bytes().begin(), rtu.bytes().end());
  m_nowMs += 100;
  chunks = m_line.bytesFromMaster(rtuNoisy, defaultLine(Framing::Rtu), m_nowMs);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_TRUE(comm::checkReply(rtu, chunks[0].bytes).ok());
}

// The first five bytes give no reply. The remaining bytes arrive 50 ms later, well past the 4 ms
// silence, so the first part is discarded and what follows is too short to be a frame.
TEST_F(SimLineTest, RtuTornFrameIsDroppedAfterTheSilence) {
  add(device(2, 1, Framing::Rtu));
  const auto rtu = comm::buildRequest(Framing::Rtu, 2, comm::kReadHolding, 0x4701, 1);
  const auto bytes = rtu.bytes();
  m_nowMs += 100;
  EXPECT_TRUE(m_line.bytesFromMaster(bytes.first(5), defaultLine(Framing::Rtu), m_nowMs).empty());
  // The rest arrives after a silence: the torn start is gone, so is the rest (too short).
  m_nowMs += 50;
  EXPECT_TRUE(m_line.bytesFromMaster(bytes.subspan(5), defaultLine(Framing::Rtu), m_nowMs).empty());
  // The next whole request is answered.
  EXPECT_TRUE(send(Framing::Rtu, 2, comm::kReadHolding, 0x4701, 1).ok());
}

// A well-formed frame with function 0x10 and its CRC appended low byte first. Its reply does not
// come with the bytes. It waits for the silence that ends an RTU frame: nextDeadline lies ahead of
// the clock, and idling to that deadline yields one exception reply, 0x10 with the 0x80 bit set
// (0x90), carrying the illegal-function code.
TEST_F(SimLineTest, UnknownRtuFunctionIsAnsweredAfterTheSilence) {
  add(device(2, 1, Framing::Rtu));
  std::vector<std::uint8_t> frame = {0x02, 0x10, 0x47, 0x01, 0x00, 0x01, 0x02, 0x00, 0x05};
  const auto crc = comm::crc16(frame);
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  m_nowMs += 100;
  EXPECT_TRUE(m_line.bytesFromMaster(frame, defaultLine(Framing::Rtu), m_nowMs).empty());
  EXPECT_GT(m_line.nextDeadline(), m_nowMs);
  const auto replies = m_line.idle(defaultLine(Framing::Rtu), m_line.nextDeadline());
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].bytes[1], 0x90);
  EXPECT_EQ(replies[0].bytes[2], kIllegalFunction);
}

// The frame reads address 01, function 03, register 4701, count 0001, then the LRC. B4 is a wrong
// LRC and B3 the right one.
TEST_F(SimLineTest, AsciiWithBadLrcOrLowerCaseDigits) {
  add(device(1, 1));
  auto send_text = [&](std::string text) {
    m_nowMs += 100;
    return m_line.bytesFromMaster(std::vector<std::uint8_t>(text.begin(), text.end()),
                                  comm::LineSettings{}, m_nowMs);
  };
  EXPECT_TRUE(send_text(":010347010001B4\r\n").empty()) << "bad LRC: no answer";
  EXPECT_EQ(send_text(":010347010001b3\r\n").size(), 1u) << "lower-case digits are read";
  EXPECT_TRUE(send_text(":010347010001B3\n").empty()) << "no CR";
  // 2000 digits with no ':' before the CR LF get no reply.
  EXPECT_TRUE(send_text(std::string(2000, '1') + "\r\n").empty());
}

// 2000 random chunks of 1 to 300 bytes; every seventh starts with ':' to open an ASCII frame. The
// clock steps 0, 1 or 2 ms, and the line settings alternate between RTU and ASCII. The fixed seed
// 99 makes the noise repeat from run to run. Any replies to the noise are ignored. After a 1000 ms
// pause, longer than any silence, both devices must answer a clean request.
TEST_F(SimLineTest, NoiseOfAnyKindIsSurvivedAndTheLineRecovers) {
  add(device(1, 1));
  add(device(2, 6, Framing::Rtu));
  std::mt19937 random(99);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(1, 300);
  for (int chunk = 0; chunk < 2000; ++chunk) {
    std::vector<std::uint8_t> noise(static_cast<std::size_t>(length(random)));
    for (auto& b : noise) b = static_cast<std::uint8_t>(byte(random));
    if (chunk % 7 == 0) noise[0] = ':';
    m_nowMs += chunk % 3;  // sometimes within the silence, sometimes not
    const auto& line = chunk % 2 ? defaultLine(Framing::Rtu) : defaultLine(Framing::Ascii);
    m_line.bytesFromMaster(noise, line, m_nowMs);
  }
  m_nowMs += 1000;
  EXPECT_TRUE(send(Framing::Ascii, 1, comm::kReadHolding, 0x4701, 1).ok());
  EXPECT_TRUE(send(Framing::Rtu, 2, comm::kReadHolding, 0x4701, 1).ok());
}

TEST_F(SimLineTest, LatencyAndPacingSetArrivalTimes) {
  DeviceConfig config = device(1, 1, Framing::Rtu);
  config.latencyMs = 30;
  add(config);
  const auto request = comm::buildRequest(Framing::Rtu, 1, comm::kReadHolding, 0x4700, 2);
  // Without pacing the whole reply is one chunk, stamped with the send time plus the 30 ms
  // latency.
  auto chunks = m_line.bytesFromMaster(request.bytes(), defaultLine(Framing::Rtu), 1000);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].atMs, 1030);

  // The second option turns pacing on, so the request's own transmission time and each reply
  // character are placed on the clock.
  SimLine paced(SimLine::Options{1, true, false});
  paced.addDevice(config);
  chunks = paced.bytesFromMaster(request.bytes(), defaultLine(Framing::Rtu), 1000);
  // 10 bits a character at 9600 baud: 8 request bytes take 9 ms (rounded up), then the
  // latency, then 9 reply bytes about a millisecond apart.
  std::size_t total = 0;
  for (const auto& c : chunks) total += c.bytes.size();
  // A read of 2 registers gives 9 bytes: address, function, byte count, 4 data bytes and 2 CRC
  // bytes.
  EXPECT_EQ(total, 9u);
  EXPECT_EQ(chunks.front().atMs, 1000 + 9 + 30 + 2);
  // The 9 reply characters take 9.375 ms, so the last chunk lands 10 ms after the latency ends.
  EXPECT_EQ(chunks.back().atMs, 1000 + 9 + 30 + 10);
  for (std::size_t i = 1; i < chunks.size(); ++i) EXPECT_GT(chunks[i].atMs, chunks[i - 1].atMs);
}

// setTicksPerMs(1000) makes every timestamp count microseconds, so each reply character gets its
// own chunk.
TEST_F(SimLineTest, MicrosecondTicksPlaceEachCharacterAtItsOwnTime) {
  DeviceConfig config = device(1, 1, Framing::Rtu);
  config.latencyMs = 30;
  SimLine paced(SimLine::Options{1, true, false});
  paced.setTicksPerMs(1000);
  paced.addDevice(config);
  const auto request = comm::buildRequest(Framing::Rtu, 1, comm::kReadHolding, 0x4700, 2);
  const auto chunks = paced.bytesFromMaster(request.bytes(), defaultLine(Framing::Rtu), 1'000'000);
  // 1041.7 us a character at 9600 baud: the request ends at 8334 us, the latency is 30 ms, and
  // the 9 reply bytes end at 1042, 2084, ... 9375 us after that, one chunk each.
  ASSERT_EQ(chunks.size(), 9u);
  // Worked: 1,000,000 + 8,334 request + 30,000 latency + 1,042 first character gives 1,039,376.
  // The last adds 9,375 instead of 1,042, giving 1,047,709.
  EXPECT_EQ(chunks.front().atMs, 1'039'376);
  EXPECT_EQ(chunks[1].atMs, 1'040'418);
  EXPECT_EQ(chunks.back().atMs, 1'047'709);
}

// The RTU silence stays at 4 ms, which is 4,000 ticks here. A 1,500-tick gap keeps the halves
// together; a 5,000-tick gap tears them apart.
TEST_F(SimLineTest, MicrosecondTicksKeepTheRtuSilenceInMilliseconds) {
  add(device(1, 1, Framing::Rtu));
  m_line.setTicksPerMs(1000);
  const auto request = comm::buildRequest(Framing::Rtu, 1, comm::kReadHolding, 0x4700, 2);
  const auto bytes = request.bytes();
  const auto line = defaultLine(Framing::Rtu);
  const auto firstHalf = bytes.subspan(0, 4);
  const auto secondHalf = bytes.subspan(4);
  // 1.5 ms between the halves is within the 4 ms silence of 9600 baud: one request.
  EXPECT_TRUE(m_line.bytesFromMaster(firstHalf, line, 1'000'000).empty());
  EXPECT_FALSE(m_line.bytesFromMaster(secondHalf, line, 1'001'500).empty());
  // 5 ms between them tears it: the first half is dropped, the second is no frame.
  EXPECT_TRUE(m_line.bytesFromMaster(firstHalf, line, 2'000'000).empty());
  EXPECT_TRUE(m_line.bytesFromMaster(secondHalf, line, 2'005'000).empty());
}

// The silence is 3.5 character times, rounded up, with a floor of 2 ms. Worked: 2400 baud with 11
// bits a character gives 4.583 ms × 3.5 = 16.04 ms, rounded up to 17. At 38400 baud, 3.5 × 0.26 ms
// = 0.91 ms, raised to the 2 ms floor.
TEST_F(SimLineTest, SilenceOfRtuFollowsTheBaudRate) {
  EXPECT_EQ(rtuSilenceMs(9600, 10), 4);   // 3.5 x 1.04 ms
  EXPECT_EQ(rtuSilenceMs(38400, 10), 2);  // never below 2 ms
  EXPECT_EQ(rtuSilenceMs(2400, 11), 17);
}

// silent means no bytes come back at all. error is compared only for replies that arrive and fail
// with an error outcome.
struct FaultCase {
  const char* name;
  FaultConfig faults;
  bool silent;
  comm::ErrorClass error;
  comm::ReplyOutcome outcome;
};

// only() sets a single fault probability to 1.0 through a pointer to member, so that fault fires
// on every request. Each case starts from a fresh SimLine, so no device or fault state carries
// over from the previous case.
TEST_F(SimLineTest, EachFaultShowsAsTheMasterWouldSeeIt) {
  auto only = [](auto field) {
    FaultConfig f;
    f.*field = 1.0;
    return f;
  };
  const FaultCase cases[] = {
      {"drop", only(&FaultConfig::drop), true, comm::ErrorClass::Checksum,
       comm::ReplyOutcome::Error},
      {"corrupt", only(&FaultConfig::corrupt), false, comm::ErrorClass::Checksum,
       comm::ReplyOutcome::Error},
      {"truncate", only(&FaultConfig::truncate), false, comm::ErrorClass::Checksum,
       comm::ReplyOutcome::Error},
      {"wrong address", only(&FaultConfig::wrongAddress), false, comm::ErrorClass::None,
       comm::ReplyOutcome::WrongAddress},
      {"exception", only(&FaultConfig::exception), false, comm::ErrorClass::Function,
       comm::ReplyOutcome::Error},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_line = SimLine();
    DeviceConfig config = device(1, 1, Framing::Rtu);
    config.faults = c.faults;
    add(config);
    const auto check = send(Framing::Rtu, 1, comm::kReadHolding, 0x4700, 2);
    EXPECT_EQ(m_lastReplyEmpty, c.silent);
    EXPECT_EQ(check.outcome, c.outcome);
    if (!c.silent && c.outcome == comm::ReplyOutcome::Error) {
      EXPECT_EQ(check.error, c.error);
    }
  }
}

// The 700 ms delay moves the single chunk from 1000 to 1700. The garbage fault adds bytes after
// the reply, so the first 9 bytes still form a valid reply.
TEST_F(SimLineTest, GarbageAndDelayKeepTheReplyIntact) {
  DeviceConfig config = device(1, 1, Framing::Rtu);
  config.faults.garbage = 1.0;
  config.faults.delay = 1.0;
  config.faults.delayMs = 700;
  add(config);
  const auto request = comm::buildRequest(Framing::Rtu, 1, comm::kReadHolding, 0x4700, 2);
  const auto chunks = m_line.bytesFromMaster(request.bytes(), defaultLine(Framing::Rtu), 1000);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].atMs, 1700);
  ASSERT_GT(chunks[0].bytes.size(), 9u);
  const std::span<const std::uint8_t> reply(chunks[0].bytes.data(), 9);
  EXPECT_TRUE(comm::checkReply(request, reply).ok());
}

// The split fault breaks an ASCII reply of 4 words into two or more non-empty pieces at strictly
// increasing times. Joined, the pieces must form the exact reply.
TEST_F(SimLineTest, SplitRepliesArriveInPiecesThatJoinToTheReply) {
  DeviceConfig config = device(1, 1);
  config.faults.split = 1.0;
  add(config);
  const auto request = comm::buildRequest(Framing::Ascii, 1, comm::kReadHolding, 0x4700, 4);
  const auto chunks = m_line.bytesFromMaster(request.bytes(), comm::LineSettings{}, 1000);
  ASSERT_GE(chunks.size(), 2u);
  std::vector<std::uint8_t> joined;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0) {
      EXPECT_GT(chunks[i].atMs, chunks[i - 1].atMs);
    }
    EXPECT_FALSE(chunks[i].bytes.empty());
    joined.insert(joined.end(), chunks[i].bytes.begin(), chunks[i].bytes.end());
  }
  EXPECT_TRUE(comm::checkReply(request, joined).ok());
}

// Each run builds its own line with the given seed and sends 60 reads 100 ms apart. It records d
// for no reply, c for a reply that fails its checks, and . for a good one. The same seed must give
// the same pattern, and another seed a different one. With drop and corrupt each at 0.3, the seed
// 7 run must show all three outcomes.
TEST_F(SimLineTest, FaultsRepeatWithTheSeed) {
  auto run = [](std::uint32_t seed) {
    SimLine line(SimLine::Options{seed, false, false});
    DeviceConfig config;
    config.address = 1;
    config.faults.drop = 0.3;
    config.faults.corrupt = 0.3;
    line.addDevice(config);
    std::string pattern;
    for (int i = 0; i < 60; ++i) {
      const auto request = comm::buildRequest(Framing::Ascii, 1, comm::kReadHolding, 0x4701, 1);
      const auto chunks = line.bytesFromMaster(request.bytes(), comm::LineSettings{}, 100 * i);
      if (chunks.empty()) {
        pattern += 'd';
      } else {
        pattern += comm::checkReply(request, chunks[0].bytes).ok() ? '.' : 'c';
      }
    }
    return pattern;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
  const std::string p = run(7);
  EXPECT_NE(p.find('d'), std::string::npos);
  EXPECT_NE(p.find('c'), std::string::npos);
  EXPECT_NE(p.find('.'), std::string::npos);
}

}  // namespace
}  // namespace velkor::sim::testing
