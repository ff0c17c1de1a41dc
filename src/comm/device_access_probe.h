#pragma once

#include <string>

#include "comm/device_access.h"

namespace velkor::comm {

// Opens the device for reading and writing as a port would (without becoming its controlling
// terminal and without waiting for a carrier) and closes it again; when the system refuses, looks
// at the device's owner, group and mode and at this process's groups.
DeviceAccess probeDeviceAccess(const std::string& device);

}  // namespace velkor::comm
