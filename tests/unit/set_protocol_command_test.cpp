// velkor-cli set-protocol: its command line, and a change of a simulated controller on virtual
// time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/set_protocol_command.h"
#include "sim/controller.h"
#include "sim/sim_line.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace velkor::cli {
namespace {

// Rejected lines must give the exact message. Accepted ones are only checked for the right
// alternative, and the first case's parsed fields are checked after the loop.
TEST(SetProtocolArguments, Parsing) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
  };
  // Addresses 248 and 0 fall outside 1..247. A 7-bit RTU line and a 1200 baud line both give the
  // same --to-settings message.
  const Case cases[] = {
      {{"--port", "/dev/x", "--address", "1", "--to-address", "2", "--to-settings",
        "19200,8,N,1,RTU", "--sync"},
       nullptr},
      {{"--port", "COM1", "--baud", "4800", "--address", "247", "--to-address", "5",
        "--to-settings", "2400,7,O,2,ASCII"},
       nullptr},
      {{"--port", "/dev/x", "--address", "1", "--to-address", "2"},
       "--address, --to-address and --to-settings are required"},
      {{"--port", "/dev/x", "--address", "248", "--to-address", "2", "--to-settings",
        "9600,7,E,1,ASCII"},
       "--address takes an address 1..247"},
      {{"--port", "/dev/x", "--address", "1", "--to-address", "0", "--to-settings",
        "9600,7,E,1,ASCII"},
       "--to-address takes an address 1..247"},
      // RTU runs 8 data bits only; 1200 baud is not a controller's rate.
      {{"--port", "/dev/x", "--address", "1", "--to-address", "2", "--to-settings",
        "9600,7,E,1,RTU"},
       "--to-settings takes BAUD,DATA,PARITY,STOP,ASCII|RTU, e.g. 19200,8,N,1,RTU"},
      {{"--port", "/dev/x", "--address", "1", "--to-address", "2", "--to-settings",
        "1200,8,N,1,RTU"},
       "--to-settings takes BAUD,DATA,PARITY,STOP,ASCII|RTU, e.g. 19200,8,N,1,RTU"},
      {{"--address", "1", "--to-address", "2", "--to-settings", "9600,7,E,1,ASCII"},
       "--port is required"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseSetProtocolArguments(c.args);
    if (c.error) {
      ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << c.error;
      EXPECT_EQ(std::get<UsageError>(parsed).message, c.error);
    } else {
      // EXPECT suffices here, as nothing inside the loop reads the parsed value.
      EXPECT_TRUE(std::holds_alternative<SetProtocolArguments>(parsed)) << c.args[1];
    }
  }
  // The first case is parsed again so "19200,8,N,1,RTU" can be compared field by field, and --sync
  // sets sync.
  const auto s = std::get<SetProtocolArguments>(parseSetProtocolArguments(cases[0].args));
  EXPECT_EQ(s.toSettings,
            (portsetup::DeviceLine{19200, 8, comm::Parity::None, 1, comm::Framing::Rtu}));
  EXPECT_TRUE(s.sync);
}

// Moves one controller from address 1 to 2 at 19200 8N1 RTU with synchronize on. Then it checks
// the printed lines, exit code 0 and the controller's own address.
TEST(SetProtocolRun, SaysWhatTheDialogWouldShow) {
  comm::VirtualClock clock;
  sim::SimLine line;
  sim::DeviceConfig device;
  device.address = 1;
  device.model = 2;  // 9600 7E1 ASCII by default
  // The reference into line is kept so the controller's address can be read after the run.
  sim::Controller& controller = line.addDevice(device);
  // Built after line, since the port takes its address.
  comm::SimulatedSerialPort port(clock, &line);
  std::vector<std::string> out;
  int code = -1;
  SetProtocolRun run(
      port, clock, [&](const std::string& text) { out.push_back(text); },
      [&](int exitCode) { code = exitCode; });

  // The plan is filled in directly, with no parsing. Its present settings match the ones the
  // model-2 controller starts with.
  portsetup::ChangePlan plan;
  plan.port.device = "sim";
  plan.presentAddress = 1;
  plan.present = {9600, 7, comm::Parity::Even, 1, comm::Framing::Ascii};
  plan.newAddress = 2;
  plan.wanted = {19200, 8, comm::Parity::None, 1, comm::Framing::Rtu};
  plan.synchronize = true;
  run.start(plan);
  // Every exchange of the change runs on virtual time before the checks.
  clock.runUntilIdle(60'000);

  EXPECT_EQ(code, 0);
  // With synchronize set, the auto-sync message comes between the wait notice and the success
  // line.
  EXPECT_EQ(out,
            (std::vector<std::string>{
                "Device Protocol Changing", "CHANGING THE PROTOCOL... PLEASE WAIT FOR A WHILE.",
                "COMMUNICATION AUTO SYNCHRONIZE SUCCESS CONNECT EXTEND DEVICE AND RE-POWER "
                "ON TO ENABLE AUTO SYNC.",
                "SET Protocol Success"}));
  // The new address must land in the simulated device itself, not only in the printed text.
  EXPECT_EQ(controller.address(), 2);
}

}  // namespace
}  // namespace velkor::cli
