// velkor-cli monitor: its command line, and a run against simulated controllers on virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "cli/monitor_command.h"
#include "sim/sim_line.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace velkor::cli {
namespace {

// Each case is one argument vector. A null error means parseMonitorArguments must return
// MonitorArguments; otherwise it must return a UsageError whose message matches exactly. The cases
// cover the required options, the list of at most four addresses in 1..247, empty list items, a
// --select slot past the list, non-numeric values, an option missing its value and a stray
// positional word.
TEST(MonitorArguments, Parsing) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {{"--port", "/dev/x", "--address", "1,2,247"}, nullptr},
      {{"--port", "COM3", "--address", "5", "--select", "0", "--seconds", "2", "--quiet"}, nullptr},
      {{"--port", "/dev/x", "--address", "1", "--framing", "rtu", "--baud", "38400"}, nullptr},
      {{"--address", "1"}, "--port is required"},
      {{"--port", "/dev/x"}, "--address is required"},
      {{"--port", "/dev/x", "--address", "1,2,3,4,5"}, "--address takes at most four addresses"},
      {{"--port", "/dev/x", "--address", "0"},
       "--address takes up to four addresses 1..247, e.g. 1,2,5"},
      {{"--port", "/dev/x", "--address", "1,,2"},
       "--address takes up to four addresses 1..247, e.g. 1,2,5"},
      {{"--port", "/dev/x", "--address", "1,2", "--select", "2"},
       "--select names a slot without an address"},
      {{"--port", "/dev/x", "--address", "1", "--seconds", "x"},
       "--seconds takes a whole number of seconds"},
      {{"--port", "/dev/x", "--address", "1", "--parity", "X"}, "--parity takes N, E or O"},
      {{"--port", "/dev/x", "--address", "1", "--seconds"}, "--seconds needs a value"},
      {{"--port", "/dev/x", "--address", "1", "extra"}, "unexpected argument extra"},
      {{"--port", "/dev/x", "--address", "1", "--health", "--trace"}, nullptr},
      {{"--port", "/dev/x", "--address", "1", "--health", "10", "--quiet"}, nullptr},
      {{"--port", "/dev/x", "--address", "1", "--health", "0"},
       "--health takes a whole number of seconds 1..86400"},
      {{"--port", "/dev/x", "--address", "1", "--health", "soon"},
       "--health takes a whole number of seconds 1..86400"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseMonitorArguments(c.args);
    if (c.error) {
      ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.error;
      EXPECT_EQ(std::get<UsageError>(parsed).message, c.error);
    } else {
      // c.args[3] is streamed only to name a failing case; every accepted case has at least four
      // arguments, so the index stays in range.
      EXPECT_TRUE(std::holds_alternative<MonitorArguments>(parsed)) << c.args[3];
    }
  }
  // These checks pick cases by position (the first, the --health --trace one and the --health 10
  // --quiet one), so reordering the table breaks them.
  const auto m = std::get<MonitorArguments>(parseMonitorArguments(cases[0].args));
  EXPECT_EQ(m.addresses, (std::vector<int>{1, 2, 247}));
  EXPECT_FALSE(m.health);
  // A bare --health turns health on but leaves healthEvery empty, while --health 10 stores the
  // interval; without --health, health stays off.
  const auto atEnd = std::get<MonitorArguments>(parseMonitorArguments(cases[13].args));
  EXPECT_TRUE(atEnd.health);
  EXPECT_FALSE(atEnd.healthEvery);
  EXPECT_TRUE(atEnd.trace);
  const auto every = std::get<MonitorArguments>(parseMonitorArguments(cases[14].args));
  EXPECT_EQ(every.healthEvery, 10);
  EXPECT_TRUE(every.quiet);
}

// velkor-cli monitor on simulated controllers and virtual time; what it prints is kept. Replies
// take their character time, so virtual time moves with the traffic.
struct MonitorOnSim {
  // Pacing makes each reply take its character time, so transactions only complete as the virtual
  // clock advances. The port is built from the clock and the line, which is why those two members
  // are declared before it.
  explicit MonitorOnSim(std::vector<sim::DeviceConfig> devices)
      : line(sim::SimLine::Options{.pace = true}), port(clock, &line) {
    for (const auto& device : devices) line.addDevice(device);
  }
  // Forces the port name to sim and uses ASCII framing whatever the arguments say. Every printed
  // line is appended to out, and a failed start is recorded as a test failure.
  void start(MonitorArguments args) {
    args.port = "sim";
    run = std::make_unique<MonitorRun>(port, clock, args, comm::Framing::Ascii,
                                       [this](const std::string& text) { out.push_back(text); });
    comm::LineSettings settings;
    settings.device = "sim";
    std::string error;
    ASSERT_TRUE(run->start(settings, error)) << error;
  }

  comm::VirtualClock clock;
  sim::SimLine line;
  comm::SimulatedSerialPort port;
  std::vector<std::string> out;
  std::unique_ptr<MonitorRun> run;
};

sim::DeviceConfig controller(int address, int model) {
  sim::DeviceConfig device;
  device.address = address;
  device.model = model;
  return device;
}

// Slots 0 and 1 hold answering controllers of models 6 and 1, while slot 2 at address 9 never
// answers. After 20 s of virtual time and one secondTick, finish prints the totals line and closes
// the port.
TEST(MonitorRun, TracesEveryTransactionAndTotalsThem) {
  MonitorOnSim m({controller(1, 6), controller(2, 1)});
  MonitorArguments args;
  args.addresses = {1, 2, 9};  // nobody answers at 9
  m.start(args);
  m.clock.advanceBy(20'000);
  m.run->secondTick();
  m.run->finish();

  const auto& out = m.out;
  ASSERT_GT(out.size(), 10u);
  // The first traced transaction is slot 0's function-103 request, and it succeeded.
  EXPECT_NE(out[0].find("slot 0  kind 0    fn 103  0x0012  count 3  ok"), std::string::npos)
      << out[0];
  const auto timeouts = std::count_if(out.begin(), out.end(), [](const std::string& l) {
    return l.find("slot 2") != std::string::npos && l.ends_with("Received data time out error");
  });
  // The four time-outs at address 9 are the only errors, so errors() and the totals line both
  // report 4.
  EXPECT_EQ(timeouts, 4);  // then slot 2 is dropped
  EXPECT_FALSE(m.run->state().Slots[2].Connected);
  EXPECT_EQ(m.run->errors(), 4);
  const auto pvLine = std::find_if(out.begin(), out.end(), [](const std::string& l) {
    return l.starts_with("slot 1  address   2  model 1  PV ");
  });
  EXPECT_NE(pvLine, out.end());
  EXPECT_TRUE(out.back().starts_with("transactions " + std::to_string(m.run->transactions()) +
                                     ", errors 4, "))
      << out.back();
  EXPECT_FALSE(m.port.isOpen());
}

// Because every reply carries another address, the first reply stops the loop. Only one
// transaction happens, Resting is set, and the rest message is printed once, even with quiet on
// and 10 s of virtual time passing.
TEST(MonitorRun, ARestingLoopIsSaidOnce) {
  sim::DeviceConfig twin = controller(1, 6);
  twin.faults.wrongAddress = 1.0;  // every reply carries another address
  MonitorOnSim m({twin});
  MonitorArguments args;
  args.addresses = {1};
  args.quiet = true;
  m.start(args);
  m.clock.advanceBy(10'000);
  m.run->finish();

  const std::string rest =
      "Polling rests: a controller at another address answered. Change an address or a slot to "
      "go on.";
  EXPECT_EQ(std::count(m.out.begin(), m.out.end(), rest), 1);
  EXPECT_EQ(m.run->transactions(), 1);
  EXPECT_TRUE(m.run->state().Resting);
}

// With the next open made to fail, start returns false, passes the port's message through error,
// and leaves no slot connected.
TEST(MonitorRun, AnUnopenablePortIsReported) {
  comm::VirtualClock clock;
  comm::SimulatedSerialPort port(clock);
  port.failNextOpen("/dev/none: no such device");
  MonitorArguments args;
  args.addresses = {1};
  MonitorRun run(port, clock, args, comm::Framing::Rtu, [](const std::string&) {});
  comm::LineSettings settings;
  settings.device = "/dev/none";
  std::string error;
  EXPECT_FALSE(run.start(settings, error));
  EXPECT_NE(error.find("no such device"), std::string::npos) << error;
  EXPECT_EQ(run.state().ConnectedCount, 0);
}

}  // namespace
}  // namespace velkor::cli
