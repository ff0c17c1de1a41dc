#include "comm/device_facts.h"

#include "comm/device_access_probe.h"
#include "comm/serial_by_id.h"

namespace velkor::comm {

DeviceInspector systemDeviceInspector() {
  // The folder is read at each question: adapters come and go while the program runs.
  return [](const std::string& device) {
    DeviceFacts facts{SerialByIdNames::read().nameOf(device), probeDeviceAccess(device), {}};
    if (facts.access.kind == DeviceAccessKind::Openable)
      facts.lowLatency = lowLatencyOnOpen(device);
    return facts;
  };
}

}  // namespace velkor::comm
