#include "comm/device_facts.h"

#include "comm/device_access_probe.h"
#include "comm/serial_by_id.h"

namespace velkor::comm {

DeviceInspector systemDeviceInspector() {
  return [names = SerialByIdNames::read()](const std::string& device) {
    return DeviceFacts{names.nameOf(device), probeDeviceAccess(device)};
  };
}

}  // namespace velkor::comm
