#pragma once

namespace velkor::portsetup {

// Which face the port setup dialog opens with: the PC's port settings (with the device search),
// or the change of a controller's own address and line settings.
enum class ProtocolDialogMode { PcPort = 0, DeviceProtocol = 1 };

}  // namespace velkor::portsetup
