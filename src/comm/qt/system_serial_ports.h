#pragma once

#include <vector>

#include "comm/serial_device_map.h"

namespace velkor::comm {

// The serial ports the system lists (QSerialPortInfo). Pseudo-terminals are never among them: an
// override VELKOR_COMn pins one to a COM number.
std::vector<ListedSerialPort> listSystemSerialPorts();

// The map of COM numbers for this machine and this process environment.
SerialDeviceMap systemSerialDeviceMap();

}  // namespace velkor::comm
