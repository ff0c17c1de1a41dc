/*
 * Keeps the change panel's named control states and owns the protocol change run, which reports
 * back through this panel. While no change runs, user edits go to the ChangeFace in m_lists. set()
 * builds a ChangePlan and starts it, then stepSent and ended move the progress bar, reload the
 * lists and set the status text. Every update ends in changed(), which calls m_onChange when one
 * is set.
 */
#include "portsetup/change_panel.h"

#include <string>

#include "comm/messages.h"

namespace velkor::portsetup {

using screen::ControlState;

ChangePanel::ChangePanel(comm::SerialPort& port, const comm::Clock& clock, comm::PortOwner* owner)
    : m_change(port, clock, *this, owner) {}

void ChangePanel::changed() {
  if (m_onChange) m_onChange();
}

void ChangePanel::showStatus(std::string_view text) {
  // at() throws std::out_of_range for a name missing from m_controls, so every control name used
  // here must be a key there.
  m_controls.at("AutoDetectLb").text = std::string(text);
}

void ChangePanel::showLists() {
  const ChangeFace& f = m_lists;
  const std::pair<const char*, int> items[] = {{"BaudPreSet", f.present.BaudPreSet},
                                               {"LengthPreSet", f.present.LengthPreSet},
                                               {"ParityPreSet", f.present.ParityPreSet},
                                               {"StopPreSet", f.present.StopPreSet},
                                               {"ProtocolPreSet", f.present.ProtocolPreSet},
                                               {"AfterBaud", f.AfterBaud},
                                               {"AfterLength", f.AfterLength},
                                               {"AfterParity", f.AfterParity},
                                               {"AfterStop", f.AfterStop},
                                               {"AfterProtocol", f.AfterProtocol}};
  for (const auto& [name, item] : items) m_controls.at(name).itemIndex = item;
  m_controls.at("SyncChk").checked = f.SyncChk;
  m_controls.at("SETBt").enabled = f.setEnabled;
}

void ChangePanel::prepare(const comm::CommSettings& settings) {
  m_lists = prepareChangeFace(settings);
  // The panel lies over the settings; the After lists take the result list's place, the
  // present address the address group's, and there is nothing to start.
  m_controls.at("DetectPL").front = true;
  m_controls.at("DetectPL").enabled = true;
  m_controls.at("KMPAfterPL").visible = true;
  for (const char* hidden : {"ResultTable", "SetStartBt", "AddrPreSet", "TimeStamp"}) {
    m_controls.at(hidden).visible = false;
  }
  m_controls.at("BeforeAddr").visible = true;
  m_controls.at("BeforeAddr").text = m_lists.BeforeAddr;
  m_controls.at("AfterAddr").text = m_lists.AfterAddr;
  m_controls.at("AutoDetectLb").visible = true;
  showStatus(comm::msg::PressSetToChange);
  ControlState& bar = m_controls.at("DetectBar");
  bar.visible = true;
  bar.maximum = kBarMaximum;
  bar.value = 0;
  showLists();
  changed();
}

void ChangePanel::beforeAddressEdited(std::string_view text) {
  // While a change runs, the edit is dropped without a repaint notice.
  if (running()) return;
  BeforeAddrChange(m_lists, text);
  // Only a refused text is put back: the edit keeps what was typed otherwise.
  if (m_lists.BeforeAddr != text) m_controls.at("BeforeAddr").text = m_lists.BeforeAddr;
  changed();
}

void ChangePanel::afterAddressEdited(std::string_view text) {
  if (running()) return;
  AfterAddrChange(m_lists, text);
  if (m_lists.AfterAddr != text) m_controls.at("AfterAddr").text = m_lists.AfterAddr;
  changed();
}

// Only the lists and SyncChk are copied, so typed addresses survive. While a change runs the
// choice is dropped, and showLists repaints the face's own values over it.
void ChangePanel::listClosed(const ChangeFace& chosen) {
  if (!running()) {
    ChangeFace& f = m_lists;
    f.present = chosen.present;
    f.AfterBaud = chosen.AfterBaud;
    f.AfterLength = chosen.AfterLength;
    f.AfterParity = chosen.AfterParity;
    f.AfterStop = chosen.AfterStop;
    f.AfterProtocol = chosen.AfterProtocol;
    f.SyncChk = chosen.SyncChk;
    AddrPreSetCloseUp(f);
  }
  showLists();
  changed();
}

void ChangePanel::set(const comm::LineSettings& line) {
  if (running() || !m_lists.setEnabled) return;
  const std::optional<ChangePlan> plan = changePlanOf(m_lists, line);
  // changePlanOf fails here only for an empty address edit, since setEnabled was checked above.
  if (!plan) {
    showStatus(kAddressMissing);
    changed();
    return;
  }
  // The panel is disabled before the run starts, so no list or address edit applies while it runs.
  m_controls.at("DetectPL").enabled = false;
  showStatus(comm::msg::DeviceProtocolChanging);
  m_controls.at("DetectBar").value = 0;
  changed();
  m_change.start(*plan);
}

void ChangePanel::stepSent(int step) {
  m_controls.at("DetectBar").value = step;
  changed();
}

void ChangePanel::changingBeforeSync() {
  if (m_message) m_message(ChangeMessage::Changing);
}

void ChangePanel::ended(ChangeEnd end, std::string_view text, int presentAddress,
                        const DeviceLine& present, bool synchronized) {
  // Success and Unconfirmed both mean the controller echoed, and only then is the bar filled. Any
  // other end leaves it at the last step sent.
  const bool echoed = end == ChangeEnd::Success || end == ChangeEnd::Unconfirmed;
  if (echoed) m_controls.at("DetectBar").value = kBarMaximum;
  // The lists keep up with the controller: after step 1 it uses the new address and settings.
  takeNewSettings(m_lists, presentAddress, present);
  m_controls.at("BeforeAddr").text = m_lists.BeforeAddr;
  showLists();
  // The Synchronized message needs an echo, a synchronized run and a message handler.
  if (echoed && synchronized && m_message) m_message(ChangeMessage::Synchronized);
  m_controls.at("DetectPL").enabled = true;
  showStatus(text);
  changed();
}

}  // namespace velkor::portsetup
