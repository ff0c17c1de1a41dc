#pragma once

#include <functional>
#include <string>

#include "comm/device_access.h"

namespace velkor::comm {

// What the system says of one serial device: its stable name under /dev/serial/by-id (empty
// when it has none) and whether this process can open it.
struct DeviceFacts {
  std::string byIdName;
  DeviceAccess access;

  bool operator==(const DeviceFacts&) const = default;
};

using DeviceInspector = std::function<DeviceFacts(const std::string& device)>;

// The machine's: the by-id folder as it stands, and a trial open of the device.
DeviceInspector systemDeviceInspector();

}  // namespace velkor::comm
