// The velkor-sim command line: what it accepts and how it refuses the rest.
#include "sim/command_line.h"

#include <gtest/gtest.h>

namespace velkor::sim {
namespace {

// Runs the parser and unwraps its variant. On an error string it records a non-fatal failure that
// carries the message and returns default options, so the caller's later expectations fail instead
// of the test throwing on std::get.
SimOptions parsed(std::vector<std::string> args) {
  auto result = parseCommandLine(args);
  if (auto* error = std::get_if<std::string>(&result)) {
    ADD_FAILURE() << *error;
    return {};
  }
  return std::get<SimOptions>(result);
}

// Two option values contain commas of their own: settings= takes five comma-separated fields
// before latency=, and faults= takes name:value pairs up to the end. The parser must consume those
// fields rather than treat every comma as the start of a new device option.
TEST(SimCommandLine, DevicesTakeTheirOptionsAndTheLineDefaults) {
  const SimOptions o =
      parsed({"--device", "1:model=6,fw=0x240", "--link", "/tmp/l", "--device",
              "2:model=2,settings=19200,8,N,2,RTU,latency=15,level=4,key2=0xBEEF", "--device",
              "3:model=1,faults=drop:0.1,corrupt:0.05,delay:1,delayms:300,split:0.5", "--settings",
              "4800,8,O,1,ASCII", "--seed", "42", "--pace"});
  EXPECT_EQ(o.linkPath, "/tmp/l");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.pace);
  ASSERT_EQ(o.devices.size(), 3u);
  const DeviceConfig& d1 = o.devices[0];
  EXPECT_EQ(d1.model, 6);
  EXPECT_EQ(d1.firmware, 0x240);
  // --settings after the device still applies to it.
  EXPECT_EQ(d1.link.line.baudRate, 4800);
  EXPECT_EQ(d1.link.line.parity, comm::Parity::Odd);
  const DeviceConfig& d2 = o.devices[1];
  EXPECT_EQ(d2.link.line.baudRate, 19200);
  EXPECT_EQ(d2.link.line.stopBits, 2);
  EXPECT_EQ(d2.link.framing, comm::Framing::Rtu);
  EXPECT_EQ(d2.latencyMs, 15);
  EXPECT_EQ(d2.securityLevel, 4);
  EXPECT_EQ(d2.keys[1], 0xBEEF);
  // Only key2 was given, so key1 stays at zero.
  EXPECT_FALSE(d2.keys[0]);
  const DeviceConfig& d3 = o.devices[2];
  EXPECT_DOUBLE_EQ(d3.faults.drop, 0.1);
  EXPECT_DOUBLE_EQ(d3.faults.corrupt, 0.05);
  EXPECT_DOUBLE_EQ(d3.faults.delay, 1.0);
  EXPECT_EQ(d3.faults.delayMs, 300);
  EXPECT_DOUBLE_EQ(d3.faults.split, 0.5);
}

TEST(SimCommandLine, DefaultLineIs9600SevenEvenOneAscii) {
  const SimOptions o = parsed({"--link", "x", "--device", "5:model=0"});
  ASSERT_EQ(o.devices.size(), 1u);
  const LinkSettings& l = o.devices[0].link;
  EXPECT_EQ(l.line.baudRate, 9600);
  EXPECT_EQ(l.line.dataBits, 7);
  EXPECT_EQ(l.line.parity, comm::Parity::Even);
  EXPECT_EQ(l.line.stopBits, 1);
  EXPECT_EQ(l.framing, comm::Framing::Ascii);
  // The same default line, packed by formatByteOf into one format byte.
  EXPECT_EQ(formatByteOf(l), 0xA5);
}

// Each case pairs a refused argument list with a substring its message must contain. The substring
// match lets a message's wording change as long as the key term stays. The cases also fix the
// order of checks: with no arguments the missing --link is reported before the missing --device.
TEST(SimCommandLine, BadInputIsRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // The duplicate-address case is refused because both devices sit on the same default line;
  // SameAddressOnDifferentSettingsIsAllowed shows the other side of that rule.
  const Case cases[] = {
      {{}, "--link"},
      {{"--link"}, "needs a value"},
      {{"--link", "x"}, "--device"},
      {{"--link", "x", "--device", "1"}, "ADDRESS:model"},
      {{"--link", "x", "--device", "1:fw=1"}, "needs model"},
      {{"--link", "x", "--device", "248:model=1"}, "1..247"},
      {{"--link", "x", "--device", "1:model=5"}, "model must be"},
      {{"--link", "x", "--device", "1:model=1,model=2"}, "twice"},
      {{"--link", "x", "--device", "1:model=1,fw=0x10000"}, "fw"},
      {{"--link", "x", "--device", "1:model=1,colour=red"}, "unknown device option"},
      {{"--link", "x", "--device", "1:model=1,faults=drop"}, "needs a value"},
      {{"--link", "x", "--device", "1:model=1,faults=drop:1.5"}, "probability"},
      {{"--link", "x", "--device", "1:model=1,faults=fire:0.1"}, "unknown fault"},
      {{"--link", "x", "--device", "1:model=1,latency=-3"}, "latency"},
      {{"--link", "x", "--device", "1:model=1,key1=0x1234"}, "model code 2"},
      {{"--link", "x", "--device", "1:model=2,level=3"}, "level"},
      {{"--link", "x", "--settings", "9600,7,E,1"}, "BAUD,DATA"},
      {{"--link", "x", "--settings", "9600,9,E,1,ASCII"}, "data bits"},
      {{"--link", "x", "--settings", "9600,7,X,1,ASCII"}, "parity"},
      {{"--link", "x", "--settings", "9600,8,N,3,ASCII"}, "stop bits"},
      {{"--link", "x", "--settings", "9600,8,N,1,BIN"}, "framing"},
      {{"--link", "x", "--settings", "fast,8,N,1,RTU"}, "baud"},
      {{"--link", "x", "--settings", "9600,7,E,1,RTU"}, "8 data bits"},
      {{"--link", "x", "--seed", "12x", "--device", "1:model=1"}, "--seed"},
      {{"--link", "x", "--device", "1:model=1", "--device", "1:model=6"}, "address 1"},
      {{"--link", "x", "--verbose"}, "unknown argument"},
  };
  for (const Case& c : cases) {
    auto result = parseCommandLine(c.args);
    // ASSERT stops at the first case the parser wrongly accepts, and prints that case's expected
    // substring to identify it.
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.says;
    // On a mismatch the actual message is printed, so the expected substring can be compared with
    // it.
    EXPECT_NE(std::get<std::string>(result).find(c.says), std::string::npos)
        << std::get<std::string>(result);
  }
}

// The first device uses the default 9600,7,E,1 ASCII line and the second 9600,8,N,1 RTU. A master
// on one of these settings reaches only one of the two devices, so the shared address does not
// clash.
TEST(SimCommandLine, SameAddressOnDifferentSettingsIsAllowed) {
  const SimOptions o = parsed(
      {"--link", "x", "--device", "1:model=1", "--device", "1:model=6,settings=9600,8,N,1,RTU"});
  EXPECT_EQ(o.devices.size(), 2u);
}

// --help still yields SimOptions with the help flag set rather than an error. The usage text must
// name every option and every fault kind, including the faults that no parse case above exercises.
TEST(SimCommandLine, HelpNamesEveryOption) {
  auto result = parseCommandLine({"--link", "x", "--help"});
  ASSERT_TRUE(std::holds_alternative<SimOptions>(result));
  EXPECT_TRUE(std::get<SimOptions>(result).help);
  const std::string text = usageText();
  for (const char* word :
       {"--link",    "--settings", "--device",  "--seed",    "--pace", "model=", "fw=",
        "settings=", "faults=",    "latency=",  "level=",    "key1=",  "drop",   "corrupt",
        "truncate",  "garbage",    "wrongaddr", "exception", "delay",  "split"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace velkor::sim
