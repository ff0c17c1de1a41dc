#include "comm/low_latency.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace velkor::comm {

namespace {

class KernelSerialInfo : public SerialInfoDriver {
 public:
  int readInfo(int fd, serial_struct& info) override {
    return ::ioctl(fd, TIOCGSERIAL, &info) == 0 ? 0 : errno;
  }
  int writeInfo(int fd, const serial_struct& info) override {
    return ::ioctl(fd, TIOCSSERIAL, &info) == 0 ? 0 : errno;
  }
};

}  // namespace

std::string lowLatencySummary(LowLatency state) {
  return isOn(state) ? "on" : "off";
}

std::string lowLatencyNote(LowLatency state) {
  switch (state) {
    case LowLatency::Granted:
      return "low latency: on (granted by the driver)";
    case LowLatency::AlreadyOn:
      return "low latency: on (it was on already)";
    case LowLatency::Refused:
      break;
  }
  return "low latency: off (the driver has no such mode)";
}

SerialInfoDriver& systemSerialInfoDriver() {
  static KernelSerialInfo driver;
  return driver;
}

LowLatency requestLowLatency(int fd, SerialInfoDriver& driver) {
  // A pseudo-terminal answers ENOTTY, an on-board UART may answer EINVAL or EPERM: the errno
  // says nothing the user could act on, so it is not kept.
  serial_struct info{};
  if (driver.readInfo(fd, info) != 0) return LowLatency::Refused;
  if (info.flags & ASYNC_LOW_LATENCY) return LowLatency::AlreadyOn;
  info.flags |= ASYNC_LOW_LATENCY;
  if (driver.writeInfo(fd, info) != 0) return LowLatency::Refused;
  // Some drivers take the request and keep the flag off: what they report back counts.
  serial_struct now{};
  if (driver.readInfo(fd, now) == 0 && !(now.flags & ASYNC_LOW_LATENCY)) return LowLatency::Refused;
  return LowLatency::Granted;
}

std::optional<LowLatency> lowLatencyOnOpen(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const LowLatency state = requestLowLatency(fd);
  ::close(fd);
  return state;
}

}  // namespace velkor::comm
