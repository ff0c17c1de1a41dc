/*
 * Checks how SerialDeviceMap::build assigns COM numbers 1..kMaxComNumber from listed serial
 * devices and VELKOR_COMn variables. It also checks how scanComPorts fills PortPresence from that
 * map, how COM names parse, and how decoded CommSettings become LineSettings through it. The
 * environment is faked from a std::map, so no test reads the process environment.
 */
#include "comm/serial_device_map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace velkor::comm {
namespace {

SerialDeviceMap::Environment envOf(std::map<std::string, std::string> vars) {
  // Captures a copy of vars, so the lookup outlives the argument. A missing name gives nullopt,
  // which differs from a present but empty value.
  return [vars](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

std::vector<ListedSerialPort> listed(std::vector<std::string> names) {
  std::vector<ListedSerialPort> out;
  // Each name becomes a listed port whose path is the name under /dev/.
  for (auto& n : names) out.push_back({n, "/dev/" + n});
  return out;
}

// Reads COM1 through kMaxComNumber and trims only trailing empty entries. Expectations list up to
// the last assigned COM, and inner gaps such as an emptied COM2 stay.
std::vector<std::string> devices(const SerialDeviceMap& map) {
  std::vector<std::string> out;
  for (int com = 1; com <= kMaxComNumber; ++com) out.push_back(map.device(com));
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

TEST(SerialDeviceMap, ListedPortsInAStableOrder) {
  using V = std::vector<std::string>;
  // Whatever order the system lists them in: on-board, USB, ACM, others; by number within.
  const auto map = SerialDeviceMap::build(
      listed({"ttyUSB10", "ttyACM0", "rfcomm0", "ttyS1", "ttyUSB2", "ttyS0"}), envOf({}));
  // Ports are numbered within each group, so ttyUSB2 comes before ttyUSB10, which a plain string
  // order would reverse.
  EXPECT_EQ(devices(map), (V{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyUSB10",
                             "/dev/ttyACM0", "/dev/rfcomm0"}));
}

TEST(SerialDeviceMap, OverridesWin) {
  using V = std::vector<std::string>;
  const auto map = SerialDeviceMap::build(
      listed({"ttyS0", "ttyUSB0", "ttyUSB1"}),
      envOf(
          {{"VELKOR_COM1", "/tmp/line-a"}, {"VELKOR_COM3", "/dev/ttyUSB1"}, {"VELKOR_COM2", ""}}));
  // COM1 and COM3 pinned, COM2 kept empty; ttyUSB1 is not listed twice.
  EXPECT_EQ(devices(map), (V{"/tmp/line-a", "", "/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyUSB0"}));
  // A COM emptied by an override counts as absent.
  EXPECT_FALSE(map.present(2));

  PortPresence presence;
  scanComPorts(presence, map);
  EXPECT_TRUE(presence.present(1));
  EXPECT_FALSE(presence.present(2));
  // COM4 and COM5 take ttyS0 and ttyUSB0 after the pinned entries, and nothing is mapped past
  // COM5.
  EXPECT_TRUE(presence.present(5));
  EXPECT_FALSE(presence.present(6));
  EXPECT_EQ(presence.lowest(), 1);
}

TEST(SerialDeviceMap, NoMoreThanTwelvePorts) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("ttyUSB" + std::to_string(i));
  const auto map = SerialDeviceMap::build(listed(names), envOf({{"VELKOR_COM13", "/x"}}));
  // Of 20 listed ports only twelve get COM numbers. VELKOR_COM13 and COM0 are outside the range
  // and stay empty.
  EXPECT_EQ(map.device(12), "/dev/ttyUSB11");
  EXPECT_EQ(map.device(13), "");
  EXPECT_EQ(map.device(0), "");
  PortPresence presence;
  // With nothing listed and no overrides, no COM is present.
  scanComPorts(presence, SerialDeviceMap::build({}, envOf({})));
  EXPECT_FALSE(presence.any());
}

TEST(SerialDeviceMap, ComNames) {
  EXPECT_EQ(comNumberOfName("COM1"), 1);
  // Matching ignores case, accepts only 1..12 and rejects trailing characters and device paths.
  EXPECT_EQ(comNumberOfName("com12"), 12);
  EXPECT_EQ(comNumberOfName("COM13"), std::nullopt);
  EXPECT_EQ(comNumberOfName("COM0"), std::nullopt);
  EXPECT_EQ(comNumberOfName("COM1x"), std::nullopt);
  EXPECT_EQ(comNumberOfName("/dev/ttyS0"), std::nullopt);
}

TEST(SerialDeviceMap, LineOfTheDecodedSettings) {
  CommSettings settings;
  settings.word = 0x2C7;  // COM2, 38400, 8 data bits, even, 2 stop bits, RTU
  // decodeCommSettings fills the fields from word before lineSettingsFor reads them.
  decodeCommSettings(settings);
  const auto map = SerialDeviceMap::build({}, envOf({{"VELKOR_COM2", "/tmp/pty"}}));
  // The device comes from the map entry for the decoded COM number, here the VELKOR_COM2 override.
  const LineSettings line = lineSettingsFor(settings, map);
  EXPECT_EQ(line.device, "/tmp/pty");
  EXPECT_EQ(line.comNumber, 2);
  EXPECT_EQ(line.baudRate, 38400);
  EXPECT_EQ(line.dataBits, 8);
  EXPECT_EQ(line.parity, Parity::Even);
  EXPECT_EQ(line.stopBits, 2);
}

}  // namespace
}  // namespace velkor::comm
