#include "portsetup/change_face.h"

#include <algorithm>

namespace velkor::portsetup {

namespace {

constexpr int kAfterBauds[] = {9600, 19200, 38400, 4800, 2400};
constexpr int kLastAddress = 247;

// The After lists as line settings.
DeviceLine wantedOf(const ChangeFace& f) {
  DeviceLine line;
  line.baudRate = kAfterBauds[std::clamp(f.AfterBaud, 0, 4)];
  line.dataBits = f.AfterLength == 1 ? 8 : 7;
  line.parity = f.AfterParity == 1   ? comm::Parity::Even
                : f.AfterParity == 2 ? comm::Parity::None
                                     : comm::Parity::Odd;
  line.stopBits = f.AfterStop == 1 ? 2 : 1;
  line.framing = f.AfterProtocol == 1 ? comm::Framing::Rtu : comm::Framing::Ascii;
  return line;
}

// The present lists as line settings; "UNKNOW" counts as 9600, 7 bits, odd, 1 stop bit, ASCII,
// the combination a search starts from.
DeviceLine presentOf(const SearchPresets& p) {
  const Combination c = decodeCombo(firstCombo(p));
  return {c.baudRate, c.dataBits, c.parity, c.stopBits, c.framing};
}

void addressChange(std::string& text, int& valid, std::string_view typed) {
  if (typed.empty()) {
    text.clear();
    return;
  }
  const bool digits =
      std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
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
  ChangeFace f;
  f.present.ProtocolPreSet = s.rtu ? 2 : 1;
  f.present.StopPreSet = s.stopBits == 2 ? 2 : 1;
  const int baudItem[] = {5, 4, 1, 2, 3};  // 2400, 4800, 9600, 19200, 38400 in the list
  for (int i = 0; i < 5; ++i) {
    if (comm::kBaudRates[i] == s.baudRate) f.present.BaudPreSet = baudItem[i];
  }
  if (f.present.BaudPreSet == 0) f.present.BaudPreSet = 1;
  f.present.ParityPreSet = s.parityIndex == 0 ? 3 : s.parityIndex == 1 ? 2 : 1;
  f.present.LengthPreSet = s.dataBits == 8 ? 2 : 1;
  f.AfterBaud = f.present.BaudPreSet - 1;
  f.AfterLength = f.present.LengthPreSet - 1;
  f.AfterParity = f.present.ParityPreSet - 1;
  f.AfterStop = f.present.StopPreSet - 1;
  f.AfterProtocol = f.present.ProtocolPreSet - 1;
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
  plan.present = presentOf(f.present);
  plan.newAddress = f.NewAddress;
  plan.wanted = wantedOf(f);
  plan.synchronize = f.SyncChk;
  return plan;
}

void takeNewSettings(ChangeFace& f, int presentAddress, const DeviceLine& present) {
  f.OldAddress = presentAddress;
  f.BeforeAddr = std::to_string(presentAddress);
  int baudItem = 1;
  for (int i = 0; i < 5; ++i) {
    if (kAfterBauds[i] == present.baudRate) baudItem = i + 1;
  }
  f.present.BaudPreSet = baudItem;
  f.present.LengthPreSet = present.dataBits == 8 ? 2 : 1;
  f.present.ParityPreSet = present.parity == comm::Parity::Odd    ? 1
                           : present.parity == comm::Parity::Even ? 2
                                                                  : 3;
  f.present.StopPreSet = present.stopBits == 2 ? 2 : 1;
  f.present.ProtocolPreSet = present.framing == comm::Framing::Rtu ? 2 : 1;
}

}  // namespace velkor::portsetup
