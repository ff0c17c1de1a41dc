#pragma once

#include <functional>
#include <string>

#include "comm/device_facts.h"
#include "screen/control_state.h"

namespace velkor::portsetup {

// The tool tip of a COM button: the device it opens, its stable name under /dev/serial/by-id when
// it has one, and why it cannot be opened when it cannot, one sentence a line. Without facts,
// the device alone.
std::string comButtonHint(const std::string& device, const comm::DeviceFacts* facts);

// The hints of COM1..COM12 ("No device" where a COM number has none), asking inspect about each
// device when there is an inspector.
void setComButtonHints(screen::ControlStates& states,
                       const std::function<std::string(int)>& deviceOfCom,
                       const comm::DeviceInspector& inspect);

}  // namespace velkor::portsetup
