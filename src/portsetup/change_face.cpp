/*
 * Keeps the protocol change face of the port setup dialog consistent. prepareChangeFace fills the
 * present and After lists from the PC's settings. Address edits pass through addressChange, which
 * keeps the last valid number. A closed list reapplies the line and search rules. changePlanOf
 * turns the face into a ChangePlan, and takeNewSettings loads the controller's reported state back
 * once it has changed.
 */
#include "portsetup/change_face.h"

#include <algorithm>

namespace velkor::portsetup {

namespace {

constexpr int kLastAddress = 247;

// The After lists run in the combination's own order, each from 0.
int afterCombo(const ChangeFace& f) {
  // Mixed radix over 5 bauds, 3 parities, 2 lengths and 2 stop settings. For example, baud 1,
  // parity 2, length 1, stop 0 and protocol 1 give 1+10+15+0+60=86.
  return f.AfterBaud + 5 * f.AfterParity + 15 * f.AfterLength + 30 * f.AfterStop +
         60 * f.AfterProtocol;
}

void setAfterLists(ChangeFace& f, int combo) {
  // Preset items count from 1, with 0 meaning not set as AddrPreSetCloseUp checks, so each After
  // index is one less.
  const SearchPresets items = presetsOf(combo, 0);
  f.AfterBaud = items.BaudPreSet - 1;
  f.AfterParity = items.ParityPreSet - 1;
  f.AfterLength = items.LengthPreSet - 1;
  f.AfterStop = items.StopPreSet - 1;
  f.AfterProtocol = items.ProtocolPreSet - 1;
}

void addressChange(std::string& text, int& valid, std::string_view typed) {
  if (typed.empty()) {
    text.clear();
    return;
  }
  const bool digits =
      std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Non-digits and more than three digits give -1, so stoi only sees short numbers. For example,
  // "05" is taken as 5 with its text kept, while "248" or "0" puts the last valid number back.
  const int value = digits && typed.size() <= 3 ? std::stoi(std::string(typed)) : -1;
  if (value >= 1 && value <= kLastAddress) {
    valid = value;
    text = std::string(typed);
  } else {
    text = std::to_string(valid);
  }
}

}  // namespace

ChangeFace prepareChangeFace(const comm::CommSettings& s) {
  DeviceLine line;
  line.baudRate = s.baudRate;
  line.dataBits = s.dataBits;
  line.parity = s.parityIndex == 0   ? comm::Parity::None
                : s.parityIndex == 1 ? comm::Parity::Even
                                     : comm::Parity::Odd;
  line.stopBits = s.stopBits;
  line.framing = s.rtu ? comm::Framing::Rtu : comm::Framing::Ascii;
  ChangeFace f;
  f.present = presetsOf(comboIndexOf(line), 0);
  setAfterLists(f, comboIndexOf(line));
  return f;
}

void BeforeAddrChange(ChangeFace& f, std::string_view text) {
  addressChange(f.BeforeAddr, f.OldAddress, text);
}

void AfterAddrChange(ChangeFace& f, std::string_view text) {
  addressChange(f.AfterAddr, f.NewAddress, text);
}

void AddrPreSetCloseUp(ChangeFace& f) {
  const SearchPresets& p = f.present;
  f.setEnabled = p.BaudPreSet != 0 && p.LengthPreSet != 0 && p.ParityPreSet != 0 &&
                 p.StopPreSet != 0 && p.ProtocolPreSet != 0;
  // The order matters: RTU forces 8 bits first, and the stop bits then follow the final length.
  // For example, RTU, 7 bits and EVEN become 8 bits with 1 stop bit.
  if (f.AfterProtocol == 1 && f.AfterLength != 1) f.AfterLength = 1;
  if (f.AfterLength == 1 && f.AfterParity != 2) f.AfterStop = 0;
  if (f.AfterLength == 0 && f.AfterParity == 2) f.AfterStop = 1;
  applyPresetRules(f.present);
}

std::optional<ChangePlan> changePlanOf(const ChangeFace& f, const comm::LineSettings& port) {
  if (!f.setEnabled || f.BeforeAddr.empty() || f.AfterAddr.empty()) return std::nullopt;
  ChangePlan plan;
  plan.port = port;
  plan.presentAddress = f.OldAddress;
  // "UNKNOW" counts as 9600, 7 bits, odd, 1 stop bit, ASCII: the combination a search starts at.
  plan.present = decodeCombo(firstCombo(f.present));
  plan.newAddress = f.NewAddress;
  plan.wanted = decodeCombo(afterCombo(f));
  plan.synchronize = f.SyncChk;
  return plan;
}

void takeNewSettings(ChangeFace& f, int presentAddress, const DeviceLine& present) {
  f.OldAddress = presentAddress;
  f.BeforeAddr = std::to_string(presentAddress);
  // The address preset item is carried over unchanged.
  f.present = presetsOf(comboIndexOf(present), f.present.AddrPreSet);
}

}  // namespace velkor::portsetup
