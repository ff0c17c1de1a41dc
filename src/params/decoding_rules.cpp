#include "params/decoding_rules.h"

#include "comm/messages.h"

namespace velkor::params {

int runStateIndex(int runState) {
  return runState == 4 ? 0 : runState;
}

std::string firmwareVersionText(int firmwareVersion) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const int minor = firmwareVersion & 0xFF;
  std::string text(comm::msg::FirmwareVersion);
  text += std::to_string((firmwareVersion >> 8) & 0xFF);
  text += '.';
  text += kHex[minor >> 4];
  text += kHex[minor & 0xF];
  return text;
}

}  // namespace velkor::params
