#pragma once

#include <functional>
#include <optional>
#include <string>

#include "comm/device_access.h"
#include "comm/low_latency.h"

namespace velkor::comm {

// What the system says of one serial device: its stable name under /dev/serial/by-id (empty
// when it has none), whether this process can open it and, when it opens, whether its driver
// grants low-latency mode.
struct DeviceFacts {
  std::string byIdName;
  DeviceAccess access;
  std::optional<LowLatency> lowLatency;

  bool operator==(const DeviceFacts&) const = default;
};

using DeviceInspector = std::function<DeviceFacts(const std::string& device)>;

// The machine's: the by-id folder as it stands, and a trial open of the device.
DeviceInspector systemDeviceInspector();

}  // namespace velkor::comm
