/*
 * Tries to open a serial device and sorts the failure, by errno, into a DeviceAccess kind. On
 * EACCES or EPERM it examines the device with stat and records owner, group, mode, the effective
 * user, and whether that user is in the group now or only in the group database. Names that cannot
 * be looked up fall back to numeric ids.
 */
#include "comm/device_access_probe.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace velkor::comm {

namespace {

// When the lookup fails or finds no entry, the uid is returned as decimal text.
std::string userName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return found->pw_name;
  }
  return std::to_string(uid);
}

std::string groupName(gid_t gid) {
  std::vector<char> buffer(65536);
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return found->gr_name;
  }
  return std::to_string(gid);
}

// The effective gid is checked first, then the supplementary list; getgroups(0, nullptr) returns
// only the count used to size that list.
bool inProcessGroups(gid_t gid) {
  if (getegid() == gid) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// The groups the database gives the user: what the next login will have.
bool inDatabaseGroups(uid_t uid, gid_t gid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  // getgrouplist returns -1 and sets count to the number it needs when 64 slots are too few, so
  // one retry with a resized vector follows.
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) return false;
  }
  groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

DeviceAccess refused(const std::string& device, int error) {
  DeviceAccess access;
  access.kind = DeviceAccessKind::NoPermission;
  // The reason is set before stat, so a device that cannot be examined still reports NoPermission
  // with the system's words and empty owner and group.
  access.reason = std::strerror(error);
  struct stat info {};
  // A folder on the way that cannot be searched leaves nothing to look at.
  if (::stat(device.c_str(), &info) != 0) return access;
  const uid_t uid = geteuid();
  access.owner = userName(info.st_uid);
  access.group = groupName(info.st_gid);
  access.mode = static_cast<unsigned>(info.st_mode) & 07777u;
  access.user = userName(uid);
  access.inGroup = inProcessGroups(info.st_gid);
  access.inGroupDatabase = inDatabaseGroups(uid, info.st_gid);
  return access;
}

}  // namespace

DeviceAccess probeDeviceAccess(const std::string& device) {
  DeviceAccess access;
  // O_NONBLOCK keeps the open from waiting on modem lines. A descriptor that opens is closed at
  // once, leaving the default Openable.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return access;
  }
  const int error = errno;
  switch (error) {
    case EACCES:
    case EPERM:
      return refused(device, error);
    // Each of these errors means the path does not lead to a usable device.
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      access.kind = DeviceAccessKind::NoSuchDevice;
      break;
    case EBUSY:
      // Held exclusively (TIOCEXCL) by the program that has it open.
      access.kind = DeviceAccessKind::InUse;
      break;
    default:
      access.kind = DeviceAccessKind::Failed;
      break;
  }
  // Every kind other than NoPermission and Openable gets the system's text as its reason.
  access.reason = std::strerror(error);
  return access;
}

}  // namespace velkor::comm
