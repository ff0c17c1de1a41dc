/*
 * Turns Qt's list of available serial ports into name and device pairs, then feeds them with the
 * process environment to SerialDeviceMap::build, which numbers them as COM ports.
 */
#include "comm/qt/system_serial_ports.h"

#include <QSerialPortInfo>

namespace velkor::comm {

std::vector<ListedSerialPort> listSystemSerialPorts() {
  std::vector<ListedSerialPort> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    ports.push_back({info.portName().toStdString(), info.systemLocation().toStdString()});
  }
  return ports;
}

SerialDeviceMap systemSerialDeviceMap() {
  return SerialDeviceMap::build(listSystemSerialPorts(), SerialDeviceMap::processEnvironment());
}

}  // namespace velkor::comm
