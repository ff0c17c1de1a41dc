#pragma once

#include <string>

namespace velkor::comm {

enum class DeviceAccessKind { Openable, NoSuchDevice, NoPermission, InUse, Failed };

// Whether a serial device can be opened for reading and writing by this process, and, when the
// system refuses it, who may open it.
struct DeviceAccess {
  DeviceAccessKind kind = DeviceAccessKind::Openable;
  // NoPermission: the device's owner and group (names, or numbers when unnamed), its permission
  // bits (0660), and whether this process's user is in the group now, or only in the group
  // database (joined after the session began). All empty when the device could not be looked at.
  std::string owner;
  std::string group;
  unsigned mode = 0;
  std::string user;
  bool inGroup = false;
  bool inGroupDatabase = false;
  // Failed, or NoPermission without a look at the device: the system's words.
  std::string reason;

  bool operator==(const DeviceAccess&) const = default;
};

// A few words for a listing: "yes", or "no: permission denied", "no: in use", ...
std::string accessSummary(const DeviceAccess& access);

// What to do about a refusal, in words a technician can act on: the device's group and how to
// join it, or that a fresh login is needed. Empty unless permission was refused.
std::string accessAdvice(const DeviceAccess& access);

// "permission denied. The port belongs to group dialout, ...": why the device cannot be opened
// and what to do about it, in sentences. Empty when it can be opened.
std::string accessProblem(const DeviceAccess& access);
// The same after the device: "/dev/ttyUSB0: permission denied. ...".
std::string accessProblem(const std::string& device, const DeviceAccess& access);

// Why an open failed, for a port whose open the system refused (permission or lock), from what a
// trial open found. systemText is the port layer's own description of the failure.
std::string openRefusalMessage(const std::string& device, const DeviceAccess& access,
                               const std::string& systemText);

}  // namespace velkor::comm
