// velkor-cli search: its command line, and a run against simulated controllers on virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/search_command.h"
#include "sim/sim_line.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace velkor::cli {
namespace {

// A rejected line must give this exact message. An accepted one is compared whole against the
// expected presets.
TEST(SearchArguments, Parsing) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
    portsetup::SearchPresets presets;
  };
  // A bare --port leaves every preset list open. Flags come in any order, and a trailing flag with
  // no value is a usage error.
  const Case cases[] = {
      {{"--port", "/dev/x"}, nullptr, {}},
      {{"--port", "COM2", "--address-group", "11H~20H", "--baud", "4800", "--parity", "E"},
       nullptr,
       {2, 4, 0, 2, 0, 0}},
      // RTU takes 8 data bits, and 8 bits with parity 1 stop bit, as the dialog's lists do.
      {{"--port", "/dev/x", "--framing", "rtu", "--parity", "O"}, nullptr, {0, 0, 2, 1, 1, 2}},
      {{"--port", "/dev/x", "--address-group", "all", "--data", "7", "--stop", "2"},
       nullptr,
       {0, 0, 1, 0, 2, 0}},
      {{"--baud", "9600"}, "--port is required", {}},
      {{"--port", "/dev/x", "--baud", "1200"}, "--baud takes 9600, 19200, 38400, 4800 or 2400", {}},
      {{"--port", "/dev/x", "--address-group", "F1H~FFH"},
       "--address-group takes all or 01H~10H .. F1H~F7H",
       {}},
      {{"--port", "/dev/x", "--framing", "modbus"}, "--framing takes ascii or rtu", {}},
      {{"--port", "/dev/x", "--stop"}, "--stop needs a value", {}},
  };
  for (const auto& c : cases) {
    const auto parsed = parseSearchArguments(c.args);
    if (c.error) {
      // ASSERT ends the test on a wrong alternative, so std::get below never throws
      // bad_variant_access.
      ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.error;
      EXPECT_EQ(std::get<UsageError>(parsed).message, c.error);
    } else {
      // Each accepted case starts with --port, so args[1] labels the failure by its port value.
      ASSERT_TRUE(std::holds_alternative<SearchArguments>(parsed)) << c.args[1];
      EXPECT_EQ(std::get<SearchArguments>(parsed).presets, c.presets) << c.args[1];
    }
  }
}

// Drives a SearchRun end to end on a simulated line: parse, start, run the virtual clock until
// idle. Every printed line is collected in out, and the exit code is returned.
struct SearchOnSimLine {
  // Members are built in declaration order, so clock and line exist before port takes them.
  SearchOnSimLine() : port(clock, &line) {}
  int run(const std::vector<std::string>& args) {
    // std::get throws on a usage error, so run is only called with command lines that parse.
    const auto parsed = std::get<SearchArguments>(parseSearchArguments(args));
    // It stays -1 if the exit callback never fires, so a search that never ends fails the check.
    int code = -1;
    SearchRun search(
        port, clock, [this](const std::string& text) { out.push_back(text); },
        [&](int exitCode) { code = exitCode; });
    comm::LineSettings settings;
    settings.device = "sim";
    std::string error;
    EXPECT_TRUE(search.start(parsed, settings, error)) << error;
    // The whole search plays out here on virtual time, with no real waiting on timeouts.
    clock.runUntilIdle(100'000'000);
    return code;
  }
  comm::VirtualClock clock;
  sim::SimLine line;
  comm::SimulatedSerialPort port;
  std::vector<std::string> out;
};

// Address 17 is 11H, inside group 11H~20H. Only the baud is preset, so other line settings are
// still probed before the single find and the summary.
TEST(SearchRun, PrintsEachFindThenTheEnd) {
  SearchOnSimLine s;
  sim::DeviceConfig device;
  device.address = 17;
  device.model = 6;
  device.link.line.baudRate = 19200;
  device.link.line.dataBits = 8;
  device.link.line.parity = comm::Parity::None;
  device.link.line.stopBits = 1;
  device.link.framing = comm::Framing::Rtu;
  s.line.addDevice(device);
  EXPECT_EQ(s.run({"--port", "sim", "--baud", "19200", "--address-group", "11H~20H"}), 0);
  EXPECT_EQ(s.out, (std::vector<std::string>{"found address 17 at 19200,8,N,1,RTU",
                                             "Search Completed,Found 1 items"}));
}

// No device is on the line and every setting is preset. A single pass over 01H~10H finds nothing,
// which gives exit code 1 and only the summary line.
TEST(SearchRun, NothingFoundExitsWithOne) {
  SearchOnSimLine s;
  EXPECT_EQ(s.run({"--port", "sim", "--baud", "9600", "--data", "7", "--parity", "E", "--stop", "1",
                   "--framing", "ascii", "--address-group", "01H~10H"}),
            1);
  EXPECT_EQ(s.out, std::vector<std::string>{"Search Completed,Found 0 items"});
}

}  // namespace
}  // namespace velkor::cli
