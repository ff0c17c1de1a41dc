// Whether a serial device opens, and the words a refusal is told in.
#include "comm/device_access.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "comm/device_access_probe.h"
#include "comm/serial_by_id.h"

namespace velkor::comm {
namespace {

// Builds a permission refusal for user alice on a port owned by root with group dialout. The mode
// and the two group flags decide which of the four explanations accessProblem gives, as the table
// below shows.
DeviceAccess refused(unsigned mode, bool inGroup, bool inGroupDatabase) {
  DeviceAccess access;
  access.kind = DeviceAccessKind::NoPermission;
  access.owner = "root";
  access.group = "dialout";
  access.mode = mode;
  access.user = "alice";
  access.inGroup = inGroup;
  access.inGroupDatabase = inGroupDatabase;
  access.reason = "Permission denied";
  return access;
}

// Gives a result that has only a kind and a reason. With no owner, group, mode or user filled in,
// the texts can use nothing else.
DeviceAccess of(DeviceAccessKind kind, std::string reason = {}) {
  DeviceAccess access;
  access.kind = kind;
  access.reason = std::move(reason);
  return access;
}

// Each case fixes both the short summary and the full message the user reads for one outcome, so
// rewording a message means changing these strings too.
TEST(DeviceAccessWords, EveryRefusalSaysWhatToDo) {
  // This is a NoPermission result with no owner, group or user. The message then falls back to
  // generic advice followed by the system's reason in parentheses.
  DeviceAccess unseen = of(DeviceAccessKind::NoPermission, "Permission denied");
  const struct {
    const char* what;
    DeviceAccess access;
    const char* summary;
    const char* problem;
  } cases[] = {
      {"opens", of(DeviceAccessKind::Openable), "yes", ""},
      {"not in the group", refused(0660, false, false), "no: permission denied",
       "/dev/ttyUSB0: permission denied. The port belongs to group dialout, and alice is not in "
       "it. Join the group with \"sudo usermod -aG dialout alice\", then log out and back in."},
      {"joined, not logged in again", refused(0660, false, true), "no: permission denied",
       "/dev/ttyUSB0: permission denied. The port belongs to group dialout; alice joined it "
       "after this session began. Log out and back in (or restart the computer) for that to take "
       "effect."},
      {"group may not open it", refused(0620, false, false), "no: permission denied",
       "/dev/ttyUSB0: permission denied. The port (owner root, group dialout, mode 0620) gives "
       "its group no read and write access. Ask the administrator for a udev rule that gives it "
       "to group dialout with mode 0660, and to add alice to group dialout."},
      {"in the group and still refused", refused(0660, true, true), "no: permission denied",
       "/dev/ttyUSB0: permission denied. The port (owner root, group dialout, mode 0660) "
       "refuses alice although alice is in group dialout. Ask the administrator to check its "
       "access."},
      {"nothing to look at", unseen, "no: permission denied",
       "/dev/ttyUSB0: permission denied. Ask the administrator for read and write access to the "
       "port (Permission denied)."},
      {"held exclusively", of(DeviceAccessKind::InUse, "Device or resource busy"),
       "no: in use by another program",
       "/dev/ttyUSB0: in use by another program. Close it there, then try again."},
      {"unplugged", of(DeviceAccessKind::NoSuchDevice, "No such file or directory"),
       "no: no such device", "/dev/ttyUSB0: no such device."},
      {"no hardware behind it", of(DeviceAccessKind::Failed, "Input/output error"),
       "no: Input/output error", "/dev/ttyUSB0: Input/output error."},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE labels any failure with the case name, since both expectations run inside one
    // loop.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(accessSummary(c.access), c.summary);
    EXPECT_EQ(accessProblem("/dev/ttyUSB0", c.access), c.problem);
  }
}

// When the port layer refuses an open, openRefusalMessage explains it with the trial-open result.
// A permission refusal keeps its full advice. An openable or busy device means another program
// holds it. A missing device says so. Any other failure puts the port layer's text first and the
// probe's reason in parentheses.
TEST(DeviceAccessWords, AnOpenRefusedByThePortLayerIsExplainedByTheTrialOpen) {
  const std::string system = "Permission error while locking the device";
  const struct {
    DeviceAccess access;
    const char* message;
  } cases[] = {
      {refused(0660, false, false),
       "/dev/ttyUSB0: permission denied. The port belongs to group dialout, and alice is not in "
       "it. Join the group with \"sudo usermod -aG dialout alice\", then log out and back in."},
      // The device opens, so the refusal was another program's lock.
      {of(DeviceAccessKind::Openable),
       "/dev/ttyUSB0: in use by another program (Permission error while locking the device)"},
      {of(DeviceAccessKind::InUse, "Device or resource busy"),
       "/dev/ttyUSB0: in use by another program (Permission error while locking the device)"},
      {of(DeviceAccessKind::NoSuchDevice, "No such file or directory"),
       "/dev/ttyUSB0: no such device (Permission error while locking the device)"},
      {of(DeviceAccessKind::Failed, "Input/output error"),
       "/dev/ttyUSB0: Permission error while locking the device (Input/output error)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(openRefusalMessage("/dev/ttyUSB0", c.access, system), c.message);
  }
}

// A scratch folder anyone may search, so that a process without privileges reaches its files.
class ScratchFolder {
 public:
  // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array. It creates the
  // folder with mode 0700, which is widened here to 0755 so that a child running as another user
  // can reach the files inside.
  ScratchFolder() {
    char name[] = "/tmp/velkor-access-XXXXXX";
    m_path = ::mkdtemp(name);
    std::filesystem::permissions(m_path, std::filesystem::perms(0755));
  }
  // Removes the folder and all it holds when the object leaves scope, including when an ASSERT
  // returns early.
  ~ScratchFolder() { std::filesystem::remove_all(m_path); }
  std::filesystem::path path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// openpty yields a real terminal that this process may open. The slave end is closed, and the
// probe is then expected to return a default-constructed DeviceAccess for its path.
TEST(DeviceAccessProbe, OpensAPseudoTerminalAndNamesWhatIsMissing) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  ::close(slave);
  EXPECT_EQ(probeDeviceAccess(name), DeviceAccess{});
  ::close(master);

  // A path that does not exist gives NoSuchDevice. A directory exists but is not a terminal, so it
  // gives Failed with the system's reason filled in.
  const DeviceAccess missing = probeDeviceAccess("/dev/velkor-no-such-device");
  EXPECT_EQ(missing.kind, DeviceAccessKind::NoSuchDevice);
  const ScratchFolder folder;
  const DeviceAccess folderItself = probeDeviceAccess(folder.path().string());
  EXPECT_EQ(folderItself.kind, DeviceAccessKind::Failed);
  EXPECT_FALSE(folderItself.reason.empty());
}

// Root opens anything, so the refusal is seen from a child that gives up root for nobody; as
// any other user, a device of our own with no permission bits at all.
TEST(DeviceAccessProbe, ARefusalBringsTheDevicesOwnerGroupAndMode) {
  const ScratchFolder folder;
  const std::string device = (folder.path() / "ttyTEST0").string();
  // The temporary ofstream creates the file, writes one byte and closes it at the end of the
  // statement.
  std::ofstream(device).put('\n');

  // Without root, the only refusal available is one against ourselves. Mode 0 denies even the
  // owner, so the probe reports NoPermission with this user as owner. The group check holds
  // because the file was created with this process's group.
  if (geteuid() != 0) {
    ASSERT_EQ(::chmod(device.c_str(), 0), 0);
    const DeviceAccess access = probeDeviceAccess(device);
    EXPECT_EQ(access.kind, DeviceAccessKind::NoPermission);
    EXPECT_EQ(access.mode, 0u);
    EXPECT_TRUE(access.inGroup);
    EXPECT_FALSE(access.user.empty());
    EXPECT_EQ(access.owner, access.user);
    return;
  }

  // Systems that lack either name skip the test instead of failing it.
  const group* dialout = getgrnam("dialout");
  const passwd* nobody = getpwnam("nobody");
  if (!dialout || !nobody) GTEST_SKIP() << "no group dialout or user nobody here";
  const gid_t kDialout = dialout->gr_gid;
  const uid_t kNobody = nobody->pw_uid;
  const gid_t kNobodyGroup = nobody->pw_gid;
  // root:dialout 0660 leaves read and write access to root and to members of dialout only.
  ASSERT_EQ(::chown(device.c_str(), 0, kDialout), 0);
  ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
  // The child answers through its exit status: 0 when the probe found what the case expects.
  const auto inChild = [&](bool withGroup) {
    // fork keeps the privilege drop in a child, so the test process still has root for the second
    // call and for removing the folder.
    const pid_t child = fork();
    if (child == 0) {
      const gid_t groups[] = {kDialout};
      // The order matters. setgroups and setresgid need root, so they run before setresuid gives
      // root up. Setting the real, effective and saved IDs alike leaves no way back to root. When
      // withGroup is false the supplementary group list is emptied.
      const bool dropped = setgroups(withGroup ? 1 : 0, groups) == 0 &&
                           setresgid(kNobodyGroup, kNobodyGroup, kNobodyGroup) == 0 &&
                           setresuid(kNobody, kNobody, kNobody) == 0;
      // Exit codes 10, 11 and 12 separate a failed drop, a refused open despite the group, and a
      // wrong description of the refusal. _exit leaves without running the exit handlers the child
      // inherited.
      if (!dropped) _exit(10);
      const DeviceAccess access = probeDeviceAccess(device);
      if (withGroup) _exit(access.kind == DeviceAccessKind::Openable ? 0 : 11);
      DeviceAccess expected;
      expected.kind = DeviceAccessKind::NoPermission;
      expected.owner = "root";
      expected.group = "dialout";
      expected.mode = 0660;
      expected.user = "nobody";
      // The reason is the system's own text. Copying it lets == compare every other field, while
      // the separate check still requires it to be non-empty.
      expected.reason = access.reason;
      _exit(access == expected && !access.reason.empty() ? 0 : 12);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal instead of exiting yields -1, which also fails the expectation.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(inChild(false), 0) << "nobody outside dialout";
  EXPECT_EQ(inChild(true), 0) << "nobody in dialout";
}

// The stable names: links in a folder as udev makes them, to devices that may come and go.
TEST(SerialByIdNames, TheLinkThatLeadsToTheDevice) {
  const ScratchFolder folder;
  const auto dev = folder.path() / "dev";
  const auto byId = folder.path() / "by-id";
  std::filesystem::create_directories(dev);
  std::filesystem::create_directories(byId);
  for (const char* device : {"ttyUSB0", "ttyUSB1", "ttyACM0"}) std::ofstream(dev / device);
  std::filesystem::create_symlink("../dev/ttyUSB1",
                                  byId / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
  std::filesystem::create_symlink("../dev/ttyUSB0", byId / "usb-Prolific_USB-Serial-if00-port0");
  // Both this link and the Prolific one lead to ttyUSB0. '1' sorts before 'P', so this is the name
  // expected for ttyUSB0.
  std::filesystem::create_symlink("../dev/ttyUSB0", byId / "usb-1a86_USB_Serial-if00-port0");
  // A dangling link must not give the absent ttyUSB9 a name.
  std::filesystem::create_symlink("../dev/ttyUSB9", byId / "usb-gone-if00-port0");
  // This link lies in dev, not in the by-id folder, so modem and ttyACM0 get no name from it.
  std::filesystem::create_symlink("ttyACM0", dev / "modem");

  // read scans only the folder it is given. nameOf then maps a device path, or one of the by-id
  // links themselves, to the link name that resolves to the same device.
  const SerialByIdNames names = SerialByIdNames::read(byId);
  const struct {
    std::filesystem::path device;
    const char* name;
  } cases[] = {
      {dev / "ttyUSB1", "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
      // Two links: the first by name.
      {dev / "ttyUSB0", "usb-1a86_USB_Serial-if00-port0"},
      // Given by its stable name, it is found all the same.
      {byId / "usb-Prolific_USB-Serial-if00-port0", "usb-1a86_USB_Serial-if00-port0"},
      {dev / "ttyACM0", ""},
      {dev / "modem", ""},
      {dev / "ttyUSB9", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(names.nameOf(c.device.string()), c.name) << c.device;

  // A by-id folder that does not exist reads as holding no links, so lookups give an empty name
  // instead of failing.
  EXPECT_EQ(SerialByIdNames::read(folder.path() / "none").nameOf((dev / "ttyUSB1").string()), "");
  // byIdPath joins a bare link name onto the udev folder /dev/serial/by-id.
  EXPECT_EQ(byIdPath("usb-x"), "/dev/serial/by-id/usb-x");
}

}  // namespace
}  // namespace velkor::comm
