#pragma once

#include <string>

namespace velkor::comm {

enum class Parity { None, Even, Odd };

// The settings a serial port opens with. Framing is not among them: it is how the bytes are
// arranged, which both ends decide for themselves.
struct LineSettings {
  std::string device;  // device path the port opens (the COM number is mapped to it)
  int comNumber = 0;   // 0 when the device was given directly
  int baudRate = 9600;
  int dataBits = 7;
  Parity parity = Parity::Even;
  int stopBits = 1;

  bool operator==(const LineSettings&) const = default;
  // True when two ends with these settings understand each other's characters.
  bool sameCharacterFormat(const LineSettings& other) const {
    return baudRate == other.baudRate && dataBits == other.dataBits && parity == other.parity &&
           stopBits == other.stopBits;
  }
};

}  // namespace velkor::comm
