#pragma once

#include <string>
#include <variant>
#include <vector>

#include "cli/line_options.h"
#include "comm/device_facts.h"
#include "comm/serial_device_map.h"

namespace velkor::cli {

std::string portsUsage();

struct PortsArguments {};

// args: everything after "ports"; it takes none.
std::variant<PortsArguments, UsageError> parsePortsArguments(const std::vector<std::string>& args);

struct PortsReport {
  std::vector<std::string> lines;
  int exitCode = kExitOk;
};

// One line per COM number that has a device: the COM number, the device, its stable name under
// /dev/serial/by-id, whether its driver grants low-latency mode and whether it opens; then, for
// each one that does not open, why and what to do.
// "No COM Port Exist" and exit status 1 when no COM number has a device.
PortsReport portsReport(const comm::SerialDeviceMap& map, const comm::DeviceInspector& inspect);

}  // namespace velkor::cli
