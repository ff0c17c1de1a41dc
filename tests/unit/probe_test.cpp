/*
 * Tests the probe command in four parts: argument parsing, the choice of line settings, the text
 * of one register word, and a full transaction on a simulated port. ProbeTransaction takes the
 * port, the clock, the framing and the parsed arguments, and starts when given line settings. It
 * hands one ProbeOutcome, an exit code with out and err lines, to its callback. The cases drive it
 * with a scripted peer on a virtual clock and check that the port is closed after every outcome.
 */
#include "cli/probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scripted_peer.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace velkor::cli {
namespace {

using comm::Framing;
using comm::testing::Bytes;
using comm::testing::framed;
using comm::testing::ScriptedPeer;

// Splits on single spaces and drops empty pieces, so "a  b" gives a and b. Looping while start is
// at most the size takes the piece after the last space.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= line.size()) {
    const auto space = line.find(' ', start);
    const auto end = space == std::string::npos ? line.size() : space;
    if (end > start) out.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Hex with 0x is read for address and register, N maps to no parity, and the operand after read is
// the count.
TEST(ProbeArguments, Accepted) {
  auto parsed = parseProbeArguments(
      split("--port COM3 --baud 38400 --data 8 --parity N --stop 2 --framing rtu --address 0x11 "
            "--trace read 0x4700 8"));
  ASSERT_TRUE(std::holds_alternative<ProbeArguments>(parsed));
  const auto& p = std::get<ProbeArguments>(parsed);
  EXPECT_EQ(p.port, "COM3");
  EXPECT_EQ(p.baud, 38400);
  EXPECT_EQ(p.dataBits, 8);
  EXPECT_EQ(p.parity, comm::Parity::None);
  EXPECT_EQ(p.stopBits, 2);
  EXPECT_EQ(p.framing, Framing::Rtu);
  EXPECT_EQ(p.address, 0x11);
  EXPECT_TRUE(p.trace);
  EXPECT_FALSE(p.write);
  EXPECT_EQ(p.reg, 0x4700);
  EXPECT_EQ(p.operand, 8);

  // A decimal settings word, the broadcast address 0 for a write, and a write value of -1 are all
  // accepted.
  parsed =
      parseProbeArguments(split("--port /dev/pts/3 --settings 292 --address 0 write 0x4701 -1"));
  ASSERT_TRUE(std::holds_alternative<ProbeArguments>(parsed));
  EXPECT_TRUE(std::get<ProbeArguments>(parsed).write);
  EXPECT_EQ(std::get<ProbeArguments>(parsed).operand, -1);
  EXPECT_EQ(std::get<ProbeArguments>(parsed).settingsWord, 292);
}

// Each line must be refused with a usage error rather than parsed.
TEST(ProbeArguments, Refused) {
  const std::vector<std::string> bad{
      "--address 1 read 0x4700 1",                  // no port
      "--port p read 0x4700 1",                     // no address
      "--port p --address 1 read 0x4700 0",         // count below 1
      "--port p --address 1 read 0x4700 9",         // count above 8
      "--port p --address 1 read 0x10000 1",        // register too large
      "--port p --address 256 read 1 1",            // address too large
      "--port p --address 0 read 1 1",              // broadcast read
      "--port p --address 1 write 1 65536",         // value too large
      "--port p --address 1 write 1 0x-1",          // malformed hex
      "--port p --address 1 read 12abc 1",          // trailing garbage
      "--port p --address 1 --baud 1200 read 1 1",  // unknown baud rate
      "--port p --address 1 --parity X read 1 1",
      "--port p --address 1 --framing tcp read 1 1",
      "--port p --address 1 --bogus 1 read 1 1",
      "--port p --address 1 read 1",  // missing operand
      "--port p --address 1 erase 1 1",
      "--port p --address",  // option without value
  };
  for (const auto& line : bad) {
    EXPECT_TRUE(std::holds_alternative<UsageError>(parseProbeArguments(split(line)))) << line;
  }
}

// A settings word given as a flag wins over the file, and the file wins over the default. The
// framing and parity flags then override whichever base was chosen.
TEST(ProbeLine, WordFileOrDefaultThenFlags) {
  const auto folder = std::filesystem::temp_directory_path() / "velkor_probe_line_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  ProbeArguments args;

  ResolvedLine line = resolveLine(args, folder);  // no file: the default line
  EXPECT_TRUE(line.defaulted);
  EXPECT_EQ(line.settings.baudRate, 9600);
  EXPECT_EQ(line.settings.dataBits, 7);
  EXPECT_EQ(line.settings.parityIndex, 1);
  EXPECT_FALSE(line.settings.rtu);

  // The file holds the word as decimal text.
  std::ofstream(folder / "SETDT.$$$") << 0x2C7;  // 38400, 8 bits, even, 2 stop bits, RTU
  line = resolveLine(args, folder);
  EXPECT_TRUE(line.fromFile);
  EXPECT_EQ(line.settings.baudRate, 38400);
  EXPECT_TRUE(line.settings.rtu);

  args.framing = Framing::Ascii;
  args.parity = comm::Parity::None;
  line = resolveLine(args, folder);
  EXPECT_EQ(line.settings.baudRate, 38400);
  EXPECT_EQ(line.settings.parityIndex, 0);
  EXPECT_FALSE(line.settings.rtu);

  args.settingsWord = 0x124;  // 9600 7E1 ASCII, given: the file is not read
  line = resolveLine(args, folder);
  EXPECT_FALSE(line.fromFile);
  EXPECT_EQ(line.settings.baudRate, 9600);
  std::filesystem::remove_all(folder);
}

// The register prints as four hex digits, and the value as signed 16-bit decimal and again as four
// hex digits, so 0xFFFF prints -1.
TEST(ProbeOutput, WordLines) {
  EXPECT_EQ(wordLine(0x4700, 250), "0x4700 = 250 (0x00FA)");
  EXPECT_EQ(wordLine(0x0001, 0xFFFF), "0x0001 = -1 (0xFFFF)");
  EXPECT_EQ(wordLine(0xFFFF, 0x8000), "0xFFFF = -32768 (0x8000)");
}

// One row per outcome: the peer sends the reply 5 ms after the start, and the row gives the
// expected exit code and lines.
struct Case {
  const char* name;
  Framing framing;
  bool write;
  Bytes reply;  // empty: silence
  int exitCode;
  std::vector<std::string> out;
  std::vector<std::string> err;
};

// One transaction on a simulated line, answered as each case says.
TEST(ProbeTransaction, Outcomes) {
  // A single-register write is answered by echoing the request. The request itself, built for
  // address 1, register 0x4701 and value 100, is therefore the right reply.
  const auto echo = [](Framing framing) {
    const auto r = comm::buildRequest(framing, 1, comm::kWriteSingle, 0x4701, 100);
    return Bytes(r.bytes().begin(), r.bytes().end());
  };
  // Flipping the lowest bit of the last CRC byte leaves the frame whole but its checksum wrong.
  Bytes badCrc = framed(Framing::Rtu, {1, 3, 2, 0, 0xFA});
  badCrc.back() ^= 1;
  // The ASCII read asks for two words from 0x4700, so a byte count of 4 with 0x00FA and 0xFFFF
  // prints lines for 0x4700 and 0x4701. Exception replies carry the function code with its high
  // bit set, and the garbled reply lacks the leading colon.
  const std::vector<Case> cases{
      {"ascii read",
       Framing::Ascii,
       false,
       framed(Framing::Ascii, {1, 3, 4, 0, 0xFA, 0xFF, 0xFF}),
       0,
       {"0x4700 = 250 (0x00FA)", "0x4701 = -1 (0xFFFF)"},
       {}},
      {"rtu write", Framing::Rtu, true, echo(Framing::Rtu), 0, {"0x4701 = 100 (0x0064)"}, {}},
      {"ascii write", Framing::Ascii, true, echo(Framing::Ascii), 0, {"0x4701 = 100 (0x0064)"}, {}},
      {"exception",
       Framing::Rtu,
       false,
       framed(Framing::Rtu, {1, 0x83, 2}),
       1,
       {},
       {" Read error : illegal address  !!!"}},
      // A refused write says why, like a refused read.
      {"write exception",
       Framing::Ascii,
       true,
       framed(Framing::Ascii, {1, 0x86, 3}),
       1,
       {},
       {"Write error : illegal data     !!!"}},
      {"checksum", Framing::Rtu, false, badCrc, 1, {}, {"Received checksum error !!!"}},
      {"silence", Framing::Ascii, false, {}, 1, {}, {"Received data time out error"}},
      {"garbled",
       Framing::Ascii,
       false,
       comm::testing::bytesOf("01030400FA\r\n"),
       1,
       {},
       {"Rcv format error !!!"}},
  };
  for (const auto& c : cases) {
    comm::VirtualClock clock;
    ScriptedPeer peer;
    comm::SimulatedSerialPort port(clock, &peer);
    if (!c.reply.empty()) peer.answer({{5, c.reply}});
    ProbeArguments args;
    args.address = 1;
    args.write = c.write;
    args.reg = c.write ? 0x4701 : 0x4700;
    args.operand = c.write ? 100 : 2;
    std::vector<ProbeOutcome> outcomes;
    ProbeTransaction t(port, clock, c.framing, args,
                       [&](const ProbeOutcome& o) { outcomes.push_back(o); });
    comm::LineSettings line;
    line.device = "/dev/test";
    t.start(line);
    // A minute of virtual time is enough for the silent case to reach its time-out.
    clock.runUntilIdle(60'000);
    ASSERT_EQ(outcomes.size(), 1u) << c.name;
    EXPECT_EQ(outcomes[0].exitCode, c.exitCode) << c.name;
    EXPECT_EQ(outcomes[0].out, c.out) << c.name;
    EXPECT_EQ(outcomes[0].err, c.err) << c.name;
    EXPECT_FALSE(port.isOpen()) << c.name;
  }
}

// A failed open ends the transaction inside start, with no clock running. A port vanishing 100 ms
// in gives one outcome that holds both the loss and the later time-out.
TEST(ProbeTransaction, OpenFailureAndLostPort) {
  comm::VirtualClock clock;
  comm::SimulatedSerialPort port(clock);
  ProbeArguments args;
  std::vector<ProbeOutcome> outcomes;
  ProbeTransaction t(port, clock, Framing::Ascii, args,
                     [&](const ProbeOutcome& o) { outcomes.push_back(o); });
  port.failNextOpen("/dev/x: permission denied");
  t.start({});
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].exitCode, kExitFailed);
  EXPECT_EQ(outcomes[0].err, std::vector<std::string>{"cannot open /dev/x: permission denied"});

  outcomes.clear();
  ProbeTransaction lost(port, clock, Framing::Ascii, args,
                        [&](const ProbeOutcome& o) { outcomes.push_back(o); });
  lost.start({});
  clock.advanceBy(100);
  port.vanish("the device went away");
  clock.runUntilIdle(clock.nowMs() + 60'000);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].err, (std::vector<std::string>{"port lost: the device went away",
                                                       "Received data time out error"}));
}

}  // namespace
}  // namespace velkor::cli
