#include "portsetup/change_panel.h"

#include "comm/messages.h"

namespace velkor::portsetup {

ChangePanel::ChangePanel(comm::SerialPort& port, const comm::Clock& clock, comm::PortOwner* owner)
    : m_change(port, clock, *this, owner) {}

void ChangePanel::changed() {
  if (m_onChange) m_onChange();
}

void ChangePanel::prepare(const comm::CommSettings& settings) {
  m_face = {};
  m_face.lists = prepareChangeFace(settings);
  m_face.status = comm::msg::PressSetToChange;
  changed();
}

void ChangePanel::beforeAddressEdited(std::string_view text) {
  if (running()) return;
  BeforeAddrChange(m_face.lists, text);
  changed();
}

void ChangePanel::afterAddressEdited(std::string_view text) {
  if (running()) return;
  AfterAddrChange(m_face.lists, text);
  changed();
}

void ChangePanel::listClosed(const ChangeFace& chosen) {
  if (running()) return;
  ChangeFace& f = m_face.lists;
  f.present = chosen.present;
  f.AfterBaud = chosen.AfterBaud;
  f.AfterLength = chosen.AfterLength;
  f.AfterParity = chosen.AfterParity;
  f.AfterStop = chosen.AfterStop;
  f.AfterProtocol = chosen.AfterProtocol;
  f.SyncChk = chosen.SyncChk;
  AddrPreSetCloseUp(f);
  changed();
}

void ChangePanel::set(const comm::LineSettings& line) {
  if (running() || !m_face.lists.setEnabled) return;
  const std::optional<ChangePlan> plan = changePlanOf(m_face.lists, line);
  if (!plan) {
    m_face.status = kAddressMissing;
    changed();
    return;
  }
  m_face.panelEnabled = false;
  m_face.status = comm::msg::DeviceProtocolChanging;
  m_face.barValue = 0;
  changed();
  m_change.start(*plan);
}

void ChangePanel::stepSent(int step) {
  m_face.barValue = step;
  changed();
}

void ChangePanel::changingBeforeSync() {
  if (m_message) m_message(ChangeMessage::Changing);
}

void ChangePanel::ended(ChangeEnd end, std::string_view text, int presentAddress,
                        const DeviceLine& present, bool synchronized) {
  const bool echoed = end == ChangeEnd::Success || end == ChangeEnd::Unconfirmed;
  if (echoed) m_face.barValue = kBarMaximum;
  // The lists keep up with the controller: after step 1 it uses the new address and settings.
  takeNewSettings(m_face.lists, presentAddress, present);
  if (echoed && synchronized && m_message) m_message(ChangeMessage::Synchronized);
  m_face.panelEnabled = true;
  m_face.status = std::string(text);
  changed();
}

}  // namespace velkor::portsetup
