#pragma once

#include <string_view>

namespace velkor::comm {

// Who holds the serial line. One process-wide word; a client sets it when it opens its port and
// gives it back (None) when it closes it.
enum class PortOwner : int {
  None = 0,
  PortSetup = 2,  // the port setup dialog while it searches or changes a device's protocol
  Monitor = 3,
  Recorder = 4,
};

// The main window's commands that need the line.
enum class LineCommand { PcPortSettings, Monitor, Recorder, DeviceProtocol };

// True when the command's client can own the line while owner holds it.
bool lineCommandAllowed(LineCommand command, PortOwner owner);

// Empty when allowed, else the text to show ("COM Port In Use !!!").
std::string_view lineCommandRefusal(LineCommand command, PortOwner owner);

}  // namespace velkor::comm
