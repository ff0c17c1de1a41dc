/*
 * Decides whether a main-window command may start while a client holds the line; a refusal yields
 * the shared in-use text.
 */
#include "comm/port_owner.h"

#include "comm/messages.h"

namespace velkor::comm {

bool lineCommandAllowed(LineCommand command, PortOwner owner) {
  if (owner == PortOwner::None) return true;
  switch (command) {
    case LineCommand::PcPortSettings:
      // Port settings never change while anyone, even port setup, holds the line.
      return false;
    case LineCommand::Monitor:
      return owner == PortOwner::Monitor;
    case LineCommand::Recorder:
      return owner == PortOwner::Recorder;
    case LineCommand::DeviceProtocol:
      return owner == PortOwner::PortSetup;
  }
  return false;
}

std::string_view lineCommandRefusal(LineCommand command, PortOwner owner) {
  return lineCommandAllowed(command, owner) ? std::string_view{} : msg::ComPortInUse;
}

}  // namespace velkor::comm
