/*
 * Builds the tool tips of the COM buttons. setComButtonHints asks deviceOfCom for each COM
 * number's device, inspects the device when there is one and an inspector is set, and writes what
 * comButtonHint makes of it into that button's control state.
 */
#include "portsetup/com_button_hints.h"

#include "comm/port_presence.h"
#include "comm/serial_by_id.h"

namespace velkor::portsetup {

namespace {

// A tool tip is not wrapped: each sentence gets a line of its own.
std::string sentencePerLine(std::string text) {
  // The search resumes at the replaced dot rather than two past it; this still moves on because
  // ".\n" no longer holds ". ". For example, "A. B. C" becomes "A.\nB.\nC".
  for (std::size_t at = text.find(". "); at != std::string::npos; at = text.find(". ", at)) {
    text.replace(at, 2, ".\n");
  }
  return text;
}

}  // namespace

std::string comButtonHint(const std::string& device, const comm::DeviceFacts* facts) {
  if (device.empty()) return "No device";
  std::string hint = device;
  if (!facts) return hint;
  if (!facts->byIdName.empty()) hint += "\n" + comm::byIdPath(facts->byIdName);
  const std::string problem = comm::accessProblem(facts->access);
  if (!problem.empty()) hint += "\nCannot be opened: " + sentencePerLine(problem);
  return hint;
}

void setComButtonHints(screen::ControlStates& states,
                       const std::function<std::string(int)>& deviceOfCom,
                       const comm::DeviceInspector& inspect) {
  for (int com = 1; com <= comm::kMaxComNumber; ++com) {
    const std::string device = deviceOfCom ? deviceOfCom(com) : std::string();
    comm::DeviceFacts facts;
    // Facts are gathered only for a named device when an inspector exists. Otherwise comButtonHint
    // gets null and shows the device alone, or "No device".
    if (inspect && !device.empty()) facts = inspect(device);
    states.at("COM" + std::to_string(com)).hint =
        comButtonHint(device, inspect && !device.empty() ? &facts : nullptr);
  }
}

}  // namespace velkor::portsetup
