#include "params/decoding_rules.h"

#include "comm/messages.h"

namespace velkor::params {

int lockStateIndex(int modelCode, int word, int securityLevel) {
  switch (modelCode) {
    case 0:
      return word / 15 + (word % 10) / 2;
    case 2:
      if (securityLevel & 1) return 1;
      if (securityLevel & 6) return 2;
      return 0;
    default:
      return word / 10 + word % 10;
  }
}

int runStateIndex(int runState) {
  return runState == 4 ? 0 : runState;
}

int modelZeroDecimalCode(int inputType) {
  switch (inputType) {
    case 1:
    case 3:
    case 5:
    case 11:
    case 12:
    case 14:
    case 15:
      return 1;
    default:
      return 255;
  }
}

int decimalCodeForUnit(int decimals, int unit) {
  return decimals == 0 && (unit == 0 || unit == 1) ? 255 : decimals;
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

int signedWord(int word) {
  word &= 0xFFFF;
  return word > 0x7FFF ? word - 0x10000 : word;
}

}  // namespace velkor::params
