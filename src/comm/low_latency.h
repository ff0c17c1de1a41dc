#pragma once

#include <linux/serial.h>

#include <optional>
#include <string>

namespace velkor::comm {

// What came of asking a serial driver for low-latency mode. USB adapters (FTDI chips above all)
// otherwise hold received bytes for up to 16 ms before passing them on, which adds up to 16 ms to
// every transaction.
enum class LowLatency {
  Granted,    // it was off and the driver turned it on
  AlreadyOn,  // it was on before we asked
  Refused,    // the driver has no such mode or would not change it; nothing was changed
};

inline bool isOn(LowLatency state) {
  return state != LowLatency::Refused;
}

// "on" or "off", for a listing.
std::string lowLatencySummary(LowLatency state);
// "low latency: on (granted by the driver)", ..., for a trace.
std::string lowLatencyNote(LowLatency state);

// The two driver requests behind the switch, so a test can stand in for a driver. Each returns 0,
// or the errno of the refusal.
class SerialInfoDriver {
 public:
  virtual ~SerialInfoDriver() = default;
  virtual int readInfo(int fd, serial_struct& info) = 0;         // TIOCGSERIAL
  virtual int writeInfo(int fd, const serial_struct& info) = 0;  // TIOCSSERIAL
};

// The kernel's.
SerialInfoDriver& systemSerialInfoDriver();

// Reads the driver's settings of the open device fd and writes them back with ASYNC_LOW_LATENCY
// added, everything else as read; then reads them again, since some drivers take the request and
// keep the flag off. A refusal at any step is no error: the port works as before.
LowLatency requestLowLatency(int fd, SerialInfoDriver& driver = systemSerialInfoDriver());

// Opens the device as a port would, asks for low-latency mode, and closes it again: what a port
// of this program gets on that device. Empty when the device does not open.
std::optional<LowLatency> lowLatencyOnOpen(const std::string& device);

}  // namespace velkor::comm
