/*
 * Turns a DeviceAccess finding into text: a short word for listings, a problem sentence, advice
 * for permission refusals, and the message for a failed open. accessProblem calls accessAdvice for
 * NoPermission, the overload that takes a device prefixes the plain accessProblem, and
 * openRefusalMessage reuses that overload for permission refusals.
 */
#include "comm/device_access.h"

#include <cstdio>

namespace velkor::comm {

namespace {

std::string octal(unsigned mode) {
  char text[8];
  // Keeps the permission and special bits as four octal digits, so mode 0660 prints as "0660".
  std::snprintf(text, sizeof text, "%04o", mode & 07777u);
  return text;
}

bool groupMayOpen(const DeviceAccess& access) {
  // Both group read (040) and group write (020) must be set, so mode 0640 fails this test.
  return (access.mode & 0060u) == 0060u;
}

}  // namespace

std::string accessSummary(const DeviceAccess& access) {
  switch (access.kind) {
    case DeviceAccessKind::Openable:
      return "yes";
    case DeviceAccessKind::NoSuchDevice:
      return "no: no such device";
    case DeviceAccessKind::NoPermission:
      return "no: permission denied";
    case DeviceAccessKind::InUse:
      return "no: in use by another program";
    case DeviceAccessKind::Failed:
      return "no: " + access.reason;
  }
  // Reached only for a value outside the listed enumerators.
  return {};
}

std::string accessAdvice(const DeviceAccess& access) {
  if (access.kind != DeviceAccessKind::NoPermission) return {};
  // An empty group or user means the device could not be examined, so the advice falls back to the
  // system's reason.
  if (access.group.empty() || access.user.empty()) {
    return "Ask the administrator for read and write access to the port" +
           (access.reason.empty() ? std::string(".") : " (" + access.reason + ").");
  }
  const std::string& group = access.group;
  const std::string& user = access.user;
  const std::string facts =
      "(owner " + access.owner + ", group " + group + ", mode " + octal(access.mode) + ")";
  // The checks run in this order: the mode first, because group membership cannot help without
  // group access; then membership in the current session; then membership only in the database,
  // which needs a new login; and last, the command to join the group.
  if (!groupMayOpen(access)) {
    // Joining the group would not help: the port's mode has to change first. Serial ports go
    // to group dialout on Debian.
    return "The port " + facts + " gives its group no read and write access. Ask the " +
           "administrator for a udev rule that gives it to group dialout with mode 0660, and " +
           "to add " + user + " to group dialout.";
  }
  if (access.inGroup) {
    return "The port " + facts + " refuses " + user + " although " + user + " is in group " +
           group + ". Ask the administrator to check its access.";
  }
  if (access.inGroupDatabase) {
    return "The port belongs to group " + group + "; " + user +
           " joined it after this session began. Log out and back in (or restart the computer) " +
           "for that to take effect.";
  }
  return "The port belongs to group " + group + ", and " + user +
         " is not in it. Join the group with \"sudo usermod -aG " + group + " " + user +
         "\", then log out and back in.";
}

std::string accessProblem(const DeviceAccess& access) {
  switch (access.kind) {
    case DeviceAccessKind::Openable:
      return {};
    case DeviceAccessKind::NoSuchDevice:
      return "no such device.";
    case DeviceAccessKind::NoPermission:
      return "permission denied. " + accessAdvice(access);
    case DeviceAccessKind::InUse:
      return "in use by another program. Close it there, then try again.";
    case DeviceAccessKind::Failed:
      return access.reason + ".";
  }
  return {};
}

std::string accessProblem(const std::string& device, const DeviceAccess& access) {
  const std::string problem = accessProblem(access);
  // The device name is added only when there is a problem, so an openable device still gives an
  // empty string.
  return problem.empty() ? problem : device + ": " + problem;
}

std::string openRefusalMessage(const std::string& device, const DeviceAccess& access,
                               const std::string& systemText) {
  // Openable and InUse both fall through to the "in use" message below, because the open was
  // refused even though a trial open found nothing else wrong.
  switch (access.kind) {
    case DeviceAccessKind::NoPermission:
      return accessProblem(device, access);
    case DeviceAccessKind::NoSuchDevice:
      return device + ": no such device (" + systemText + ")";
    case DeviceAccessKind::Failed:
      return device + ": " + systemText + " (" + access.reason + ")";
    case DeviceAccessKind::Openable:
    case DeviceAccessKind::InUse:
      break;
  }
  // The device itself opens (or is held exclusively): another program has it, or holds its
  // lock file.
  return device + ": in use by another program (" + systemText + ")";
}

}  // namespace velkor::comm
