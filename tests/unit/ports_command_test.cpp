// velkor-cli ports: the listing of the COM numbers with what the system says of each device.
#include "cli/ports_command.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace velkor::cli {
namespace {

// Builds the COM map from the listed ports and a lookup that answers each pinned name, such as
// VELKOR_COM2, from the map. Names that are not pinned get nullopt.
comm::SerialDeviceMap mapOf(std::vector<comm::ListedSerialPort> listed,
                            std::map<std::string, std::string> pinned) {
  return comm::SerialDeviceMap::build(
      std::move(listed), [pinned](std::string_view name) -> std::optional<std::string> {
        const auto found = pinned.find(std::string(name));
        if (found == pinned.end()) return std::nullopt;
        return found->second;
      });
}

comm::DeviceAccess accessOf(comm::DeviceAccessKind kind) {
  comm::DeviceAccess access;
  access.kind = kind;
  return access;
}

// The ports are listed out of order but numbered by name, ttyS0 first. Numbering skips COM2, which
// is pinned to a path, and COM3, which is pinned empty and so kept free. Refused low latency
// prints off, granted or already on prints on, and none prints -. Ports that don't open get an
// advice line after a blank line, yet the exit code stays OK. Each device is inspected once, in
// COM order.
TEST(PortsCommand, ListsEachComNumberWithItsStableNameAndWhetherItOpens) {
  comm::DeviceAccess refused = accessOf(comm::DeviceAccessKind::NoPermission);
  refused.owner = "root";
  refused.group = "dialout";
  refused.mode = 0660;
  refused.user = "tech";
  const std::map<std::string, comm::DeviceFacts> facts{
      {"/dev/ttyS0", {"", {}, comm::LowLatency::Refused}},
      {"/dev/ttyUSB0", {"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", refused, {}}},
      {"/dev/ttyUSB1",
       {"usb-1a86_USB_Serial-if00-port0", accessOf(comm::DeviceAccessKind::InUse), {}}},
      {"/tmp/velkor-line", {"", accessOf(comm::DeviceAccessKind::NoSuchDevice), {}}},
      {"/dev/ttyUSB2",
       {"usb-FTDI_FT232R_USB_UART_A9K1XQ3B-if00-port0", {}, comm::LowLatency::Granted}},
      {"/dev/ttyUSB3", {"usb-FTDI_FT4232H_Quad-if00-port0", {}, comm::LowLatency::AlreadyOn}},
  };
  std::vector<std::string> asked;
  // facts.at throws for a device missing from the table, so an unexpected inspection fails the
  // test.
  const auto inspect = [&](const std::string& device) {
    asked.push_back(device);
    return facts.at(device);
  };
  // COM2 pinned to a line, COM3 kept free; the listed ports take the numbers left.
  const auto map = mapOf({{"ttyUSB1", "/dev/ttyUSB1"},
                          {"ttyUSB0", "/dev/ttyUSB0"},
                          {"ttyS0", "/dev/ttyS0"},
                          {"ttyUSB3", "/dev/ttyUSB3"},
                          {"ttyUSB2", "/dev/ttyUSB2"}},
                         {{"VELKOR_COM2", "/tmp/velkor-line"}, {"VELKOR_COM3", ""}});

  const PortsReport report = portsReport(map, inspect);
  const std::vector<std::string> expected{
      "COM   DEVICE            BY-ID                                         LOW-LATENCY  OPENS",
      "COM1  /dev/ttyS0        -                                             off          yes",
      "COM2  /tmp/velkor-line  -                                             -            no: no "
      "such device",
      "COM4  /dev/ttyUSB0      usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0  -            no: "
      "permission denied",
      "COM5  /dev/ttyUSB1      usb-1a86_USB_Serial-if00-port0                -            no: in "
      "use by another program",
      "COM6  /dev/ttyUSB2      usb-FTDI_FT232R_USB_UART_A9K1XQ3B-if00-port0  on           yes",
      "COM7  /dev/ttyUSB3      usb-FTDI_FT4232H_Quad-if00-port0              on           yes",
      "",
      "COM2 /tmp/velkor-line: no such device.",
      "COM4 /dev/ttyUSB0: permission denied. The port belongs to group dialout, and tech is not "
      "in it. Join the group with \"sudo usermod -aG dialout tech\", then log out and back in.",
      "COM5 /dev/ttyUSB1: in use by another program. Close it there, then try again.",
  };
  EXPECT_EQ(report.lines, expected);
  EXPECT_EQ(report.exitCode, kExitOk);
  EXPECT_EQ(asked, (std::vector<std::string>{"/dev/ttyS0", "/tmp/velkor-line", "/dev/ttyUSB0",
                                             "/dev/ttyUSB1", "/dev/ttyUSB2", "/dev/ttyUSB3"}));
}

// When every port opens, there is no blank line and no advice. The columns shrink to their widest
// entry plus two spaces, so BY-ID is only as wide as its header. A map with COM1 kept free and
// nothing listed gives only the message and a failed exit.
TEST(PortsCommand, PortsThatAllOpenNeedNoAdviceAndNoPortsFail) {
  const auto opens = [](const std::string&) { return comm::DeviceFacts{}; };
  EXPECT_EQ(portsReport(mapOf({{"ttyACM0", "/dev/ttyACM0"}}, {}), opens).lines,
            (std::vector<std::string>{"COM   DEVICE        BY-ID  LOW-LATENCY  OPENS",
                                      "COM1  /dev/ttyACM0  -      -            yes"}));

  const PortsReport none = portsReport(mapOf({}, {{"VELKOR_COM1", ""}}), opens);
  EXPECT_EQ(none.lines, std::vector<std::string>{"No COM Port Exist"});
  EXPECT_EQ(none.exitCode, kExitFailed);
}

// ports accepts no arguments, and the first extra one is named in the usage error.
TEST(PortsCommand, TakesNoArguments) {
  EXPECT_TRUE(std::holds_alternative<PortsArguments>(parsePortsArguments({})));
  const auto parsed = parsePortsArguments({"--port", "COM1"});
  ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
  EXPECT_EQ(std::get<UsageError>(parsed).message, "unexpected argument --port");
}

}  // namespace
}  // namespace velkor::cli
