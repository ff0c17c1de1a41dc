/*
 * Numbers serial devices as COM1 to kMaxComNumber. build first places every override found in the
 * environment. It then sorts the listed ports by kind, trailing number and name, and gives them
 * the lowest free numbers. scanComPorts and lineSettingsFor then read the map through device and
 * present, and comNumberOfName parses a COMn name against the same range.
 */
#include "comm/serial_device_map.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <tuple>

namespace velkor::comm {

namespace {

int kindRank(std::string_view name) {
  if (name.starts_with("ttyS")) return 0;
  if (name.starts_with("ttyUSB")) return 1;
  if (name.starts_with("ttyACM")) return 2;
  return 3;
}

// The number a name ends with ("ttyUSB10" -> 10), or -1.
long trailingNumber(std::string_view name) {
  std::size_t start = name.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
  // No trailing digits, or more than nine, gives -1, and nine digits always fit in a long. So an
  // unnumbered name sorts before the numbered ones of its kind.
  if (start == name.size() || name.size() - start > 9) return -1;
  return std::strtol(std::string(name.substr(start)).c_str(), nullptr, 10);
}

const std::string& emptyDevice() {
  static const std::string empty;
  return empty;
}

}  // namespace

std::string comOverrideVariable(int com) {
  return "VELKOR_COM" + std::to_string(com);
}

SerialDeviceMap SerialDeviceMap::build(std::vector<ListedSerialPort> listed,
                                       const Environment& env) {
  SerialDeviceMap map;
  std::array<bool, kMaxComNumber + 1> pinned{};
  for (int com = 1; com <= kMaxComNumber; ++com) {
    if (auto value = env(comOverrideVariable(com))) {
      // A COM number is pinned even when its override is empty, so no listed port can take it and
      // it stays without a device.
      pinned[com] = true;
      map.m_devices[com] = *value;
    }
  }

  std::sort(listed.begin(), listed.end(), [](const ListedSerialPort& a, const ListedSerialPort& b) {
    return std::tuple(kindRank(a.name), trailingNumber(a.name), a.name, a.device) <
           std::tuple(kindRank(b.name), trailingNumber(b.name), b.name, b.device);
  });

  int com = 1;
  for (const auto& port : listed) {
    // Skips a device already placed by an override, or by an earlier entry when the list holds the
    // same device twice.
    const bool mapped = std::any_of(map.m_devices.begin(), map.m_devices.end(),
                                    [&](const std::string& d) { return d == port.device; });
    if (port.device.empty() || mapped) continue;
    while (com <= kMaxComNumber && pinned[com]) ++com;
    if (com > kMaxComNumber) break;
    map.m_devices[com++] = port.device;
  }
  return map;
}

SerialDeviceMap::Environment SerialDeviceMap::processEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

const std::string& SerialDeviceMap::device(int com) const {
  if (com < 1 || com > kMaxComNumber) return emptyDevice();
  return m_devices[com];
}

void scanComPorts(PortPresence& presence, const SerialDeviceMap& map) {
  for (int com = 1; com <= kMaxComNumber; ++com) {
    if (map.present(com)) presence.mark(com);
  }
}

LineSettings lineSettingsFor(const CommSettings& settings, const SerialDeviceMap& map) {
  LineSettings line;
  line.comNumber = settings.comNumber;
  line.device = map.device(settings.comNumber);
  line.baudRate = settings.baudRate;
  line.dataBits = settings.dataBits;
  line.stopBits = settings.stopBits;
  // Index 0 is None and 2 is Odd. Every other index, including out-of-range values, gives Even.
  line.parity = settings.parityIndex == 0   ? Parity::None
                : settings.parityIndex == 2 ? Parity::Odd
                                            : Parity::Even;
  return line;
}

std::optional<int> comNumberOfName(std::string_view name) {
  // Only "COM" in any case plus one or two digits passes. "com07" gives 7, while "COM0" and
  // "COM13" fail the range check below.
  if (name.size() < 4 || name.size() > 5) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[static_cast<std::size_t>(i)])) != "COM"[i]) {
      return std::nullopt;
    }
  }
  int value = 0;
  for (std::size_t i = 3; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    value = value * 10 + (name[i] - '0');
  }
  if (value < 1 || value > kMaxComNumber) return std::nullopt;
  return value;
}

}  // namespace velkor::comm
