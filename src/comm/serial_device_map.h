#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comm/comm_settings.h"
#include "comm/line_settings.h"
#include "comm/port_presence.h"

namespace velkor::comm {

// A serial port the system lists: its name ("ttyUSB0") and the device to open ("/dev/ttyUSB0").
struct ListedSerialPort {
  std::string name;
  std::string device;
};

// The environment variable that pins a device to COM n, e.g. VELKOR_COM1=/dev/pts/3.
std::string comOverrideVariable(int com);

// Which device each COM number 1..12 opens.
//
// An override VELKOR_COMn=/path puts that path at COM n; an empty value leaves COM n without a
// device. The listed ports then take the lowest free numbers in this order: on-board ports (ttyS),
// USB adapters (ttyUSB), USB modems (ttyACM), then any others; within a kind by the number in the
// name, then by name. A listed device already pinned by an override is not given a second number.
// Ports beyond COM12 are left out.
class SerialDeviceMap {
 public:
  using Environment = std::function<std::optional<std::string>(std::string_view name)>;

  static SerialDeviceMap build(std::vector<ListedSerialPort> listed, const Environment& env);
  // The process environment, as getenv sees it.
  static Environment processEnvironment();

  // Empty when COM n has no device.
  const std::string& device(int com) const;
  bool present(int com) const { return !device(com).empty(); }

 private:
  std::array<std::string, kMaxComNumber + 1> m_devices{};
};

// Marks the COM numbers that have a device.
void scanComPorts(PortPresence& presence, const SerialDeviceMap& map);

// The line the decoded settings describe, on the device their COM number maps to (empty device
// when that COM number has none).
LineSettings lineSettingsFor(const CommSettings& settings, const SerialDeviceMap& map);
// n for a name "COMn" (any case, n 1..12); nothing for any other name.
std::optional<int> comNumberOfName(std::string_view name);

}  // namespace velkor::comm
