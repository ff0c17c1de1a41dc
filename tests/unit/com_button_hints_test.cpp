// The tool tips of the port settings dialog's COM buttons.
#include "portsetup/com_button_hints.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace velkor::portsetup {
namespace {

// Sets only the by-id name and the access kind; owner, group, mode and user keep their defaults.
comm::DeviceFacts factsOf(std::string byId, comm::DeviceAccessKind kind) {
  comm::DeviceFacts facts;
  facts.byIdName = std::move(byId);
  facts.access.kind = kind;
  return facts;
}

TEST(ComButtonHints, DevicePathStableNameAndWhyItWillNotOpen) {
  comm::DeviceFacts refused =
      factsOf("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", comm::DeviceAccessKind::NoPermission);
  refused.access.owner = "root";
  refused.access.group = "dialout";
  refused.access.mode = 0660;
  refused.access.user = "tech";
  const std::map<std::string, comm::DeviceFacts> facts{
      {"/dev/ttyS0", {}},
      {"/dev/ttyUSB0", factsOf("usb-1a86_USB_Serial-if00-port0", comm::DeviceAccessKind::Openable)},
      {"/dev/ttyUSB1", refused},
      {"/dev/ttyACM0", factsOf("", comm::DeviceAccessKind::InUse)},
  };
  const std::map<int, std::string> devices{
      {1, "/dev/ttyS0"}, {2, "/dev/ttyUSB0"}, {3, "/dev/ttyUSB1"}, {12, "/dev/ttyACM0"}};
  std::vector<std::string> asked;
  screen::ControlStates states;
  // The first callback maps a COM number to its device path, with an empty string for no device.
  // The second returns a device's facts and logs each call in asked.
  setComButtonHints(
      states,
      [&](int com) {
        const auto found = devices.find(com);
        return found == devices.end() ? std::string() : found->second;
      },
      [&](const std::string& device) {
        asked.push_back(device);
        return facts.at(device);
      });

  // A hint is the device path, then the /dev/serial/by-id link when a by-id name is known, then
  // why the port will not open. COM1's default facts give the path alone.
  const std::map<std::string, std::string> expected{
      {"COM1", "/dev/ttyS0"},
      {"COM2", "/dev/ttyUSB0\n/dev/serial/by-id/usb-1a86_USB_Serial-if00-port0"},
      {"COM3",
       "/dev/ttyUSB1\n/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\nCannot be "
       "opened: permission denied.\nThe port belongs to group dialout, and tech is not in it.\n"
       "Join the group with \"sudo usermod -aG dialout tech\", then log out and back in."},
      {"COM12",
       "/dev/ttyACM0\nCannot be opened: in use by another program.\nClose it there, then "
       "try again."},
  };
  // The buttons run from COM1 to COM12, and any button without a device shows "No device".
  for (int com = 1; com <= 12; ++com) {
    const std::string name = "COM" + std::to_string(com);
    const auto want = expected.find(name);
    EXPECT_EQ(states.get(name).hint, want == expected.end() ? "No device" : want->second) << name;
  }
  // Only the devices there are, each once.
  EXPECT_EQ(asked, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1",
                                             "/dev/ttyACM0"}));
}

TEST(ComButtonHints, WithoutAnInspectorTheDeviceAlone) {
  screen::ControlStates states;
  // An empty inspector leaves each hint at the bare device path or at "No device", and all 12
  // buttons still get a state.
  setComButtonHints(
      states, [](int com) { return com == 4 ? std::string("/tmp/velkor-line") : std::string(); },
      {});
  EXPECT_EQ(states.get("COM4").hint, "/tmp/velkor-line");
  EXPECT_EQ(states.get("COM5").hint, "No device");
  EXPECT_EQ(states.take().size(), 12u);
}

}  // namespace
}  // namespace velkor::portsetup
