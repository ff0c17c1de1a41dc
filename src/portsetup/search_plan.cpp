/*
 * Turns the search panel's preset choices into the sequence of line-setting combinations a device
 * search tries, and builds the texts and probe frames the search uses. A combination is one index
 * 0..119 whose fields are pulled out by division and modulo; decodeCombo, comboIndexOf and
 * presetsOf convert it to and from DeviceLine and SearchPresets. firstCombo and nextCombo walk the
 * combinations that fit the presets, passCount and probeTotal count them by running that same
 * walk, and estimateText turns the remaining probes into time. replyBytesOf and answersProbe
 * decide whether a reply to probeRequest is a find.
 */
#include "portsetup/search_plan.h"

#include <array>

#include "comm/hex_text.h"

namespace velkor::portsetup {

namespace {

// Index order matches the baud preset list (item = index + 1), not ascending speed;
// choiceOfPresets maps it onto the dialog's ascending baud group.
constexpr std::array<int, 5> kBaudRates{9600, 19200, 38400, 4800, 2400};
constexpr int kLastAddress = 247;
constexpr int kProbeRegister = 0x4701;
// Used only by estimateText to turn a probe count into time.
constexpr int kMsPerProbe = 183;

// Each field is one digit of a mixed-radix number with radices 5, 3, 2, 2, 2; for combo 77: baud
// 77 % 5 = 2 (38400), parity 15 % 3 = 0 (odd), data 5 % 2 = 1 (8 bits), stop 2 % 2 = 0 (1 bit),
// framing 1 (RTU).
int baudField(int combo) {
  return combo % 5;
}
int parityField(int combo) {
  return (combo / 5) % 3;
}
int dataField(int combo) {
  return (combo / 15) % 2;
}
int stopField(int combo) {
  return (combo / 30) % 2;
}
int framingField(int combo) {
  return (combo / 60) % 2;
}

}  // namespace

// Order matters: the first rule can raise LengthPreSet to 2, and the second rule then sees it, so
// RTU with ODD or EVEN also ends with StopPreSet 1. Fields left at 0 trigger no rule.
void applyPresetRules(SearchPresets& p) {
  if (p.ProtocolPreSet == 2 && p.LengthPreSet != 2) p.LengthPreSet = 2;
  if (p.LengthPreSet == 2 && (p.ParityPreSet == 1 || p.ParityPreSet == 2)) p.StopPreSet = 1;
  if (p.LengthPreSet == 1 && p.ParityPreSet == 3) p.StopPreSet = 2;
}

DeviceLine decodeCombo(int combo) {
  DeviceLine c;
  c.baudRate = kBaudRates[static_cast<std::size_t>(baudField(combo))];
  c.parity = parityField(combo) == 0   ? comm::Parity::Odd
             : parityField(combo) == 1 ? comm::Parity::Even
                                       : comm::Parity::None;
  c.dataBits = dataField(combo) == 0 ? 7 : 8;
  c.stopBits = stopField(combo) == 0 ? 1 : 2;
  c.framing = framingField(combo) == 0 ? comm::Framing::Ascii : comm::Framing::Rtu;
  return c;
}

// Inverse of decodeCombo for the five fields; a baud rate missing from the table leaves the baud
// digit at 0, and any parity other than odd or even counts as none. decodeCombo(comboIndexOf(x))
// gives x back for any x that decodeCombo produced.
int comboIndexOf(const DeviceLine& line) {
  int baud = 0;
  for (int i = 0; i < 5; ++i) {
    if (kBaudRates[static_cast<std::size_t>(i)] == line.baudRate) baud = i;
  }
  const int parity = line.parity == comm::Parity::Odd    ? 0
                     : line.parity == comm::Parity::Even ? 1
                                                         : 2;
  return baud + 5 * parity + 15 * (line.dataBits == 8 ? 1 : 0) + 30 * (line.stopBits == 2 ? 1 : 0) +
         60 * (line.framing == comm::Framing::Rtu ? 1 : 0);
}

// Only the character format is taken; the COM number, device and every other field of port stay,
// and framing is not copied.
comm::LineSettings withCharacters(comm::LineSettings port, const DeviceLine& line) {
  port.baudRate = line.baudRate;
  port.dataBits = line.dataBits;
  port.parity = line.parity;
  port.stopBits = line.stopBits;
  return port;
}

// Each field's value + 1 is its list item, so every field comes out known; combo 77 gives baud 3,
// parity 1, length 2, stop 1, protocol 2.
SearchPresets presetsOf(int combo, int addressGroup) {
  SearchPresets p;
  p.AddrPreSet = addressGroup;
  p.BaudPreSet = baudField(combo) + 1;
  p.ParityPreSet = parityField(combo) + 1;
  p.LengthPreSet = dataField(combo) + 1;
  p.StopPreSet = stopField(combo) + 1;
  p.ProtocolPreSet = framingField(combo) + 1;
  return p;
}

comm::CommSettingsChoice choiceOfPresets(const SearchPresets& p,
                                         const comm::CommSettingsChoice& current) {
  comm::CommSettingsChoice c = current;
  // The dialog's baud group runs 2400, 4800, 9600, 19200, 38400; the preset list 9600, 19200,
  // 38400, 4800, 2400.
  static constexpr int kBaudIndexOfItem[] = {2, 3, 4, 1, 0};
  // BaudPreSet 1 (9600) becomes baudIndex 2; an item of 0 or out of range leaves the current
  // index.
  if (p.BaudPreSet >= 1 && p.BaudPreSet <= 5) {
    c.baudIndex = kBaudIndexOfItem[p.BaudPreSet - 1];
  }
  // The dialog's parity group runs in the other order: ODD (1) becomes index 2, NONE (3) index 0.
  if (p.ParityPreSet >= 1 && p.ParityPreSet <= 3) c.parityIndex = 3 - p.ParityPreSet;
  if (p.LengthPreSet >= 1) c.dataIndex = p.LengthPreSet - 1;
  if (p.StopPreSet >= 1) c.stopIndex = p.StopPreSet - 1;
  if (p.ProtocolPreSet >= 1) c.formatIndex = p.ProtocolPreSet - 1;
  return c;
}

// Group g covers 16g-15..16g: group 1 is 1..16, group 16 starts at 241 and is cut to 247, giving 7
// addresses; 0 or any other value means all 247.
AddressRange addressRange(int group) {
  if (group < 1 || group > 16) return {1, kLastAddress};
  return {16 * group - 15, group == 16 ? kLastAddress : 16 * group};
}

std::string addressGroupItem(int group) {
  if (group < 1 || group > 16) return "UNKNOW";
  const AddressRange r = addressRange(group);
  return comm::byteToHex(r.first) + "H~" + comm::byteToHex(r.last) + "H";
}

// Unset fields (0) add nothing, which gives the 9600, odd, 7 bits, 1 stop, ASCII start; BaudPreSet
// 1 also adds nothing since 9600 is digit 0. ParityPreSet 2 and 3 add 5 and 10, one and two parity
// steps.
int firstCombo(const SearchPresets& p) {
  int combo = 0;
  if (p.BaudPreSet >= 2 && p.BaudPreSet <= 5) combo += p.BaudPreSet - 1;
  if (p.LengthPreSet == 2) combo += 15;
  if (p.ParityPreSet == 2) combo += 5;
  if (p.ParityPreSet == 3) combo += 10;
  if (p.StopPreSet == 2) combo += 30;
  if (p.ProtocolPreSet == 2) combo += 60;
  return combo;
}

int nextCombo(const SearchPresets& p, int combo) {
  // The first field that is not preset moves on.
  if (p.BaudPreSet == 0) {
    combo += 1;
  } else if (p.ParityPreSet == 0) {
    combo += 5;
  } else if (p.LengthPreSet == 0) {
    combo += 15;
  } else if (p.StopPreSet == 0) {
    combo += 30;
  } else if (p.ProtocolPreSet == 0) {
    combo += 60;
  } else {
    // Every field is preset, so the single first combination is the whole search.
    return kComboEnd;
  }
  // Known fields keep their values.
  if (p.ParityPreSet != 0 && parityField(combo) + 1 != p.ParityPreSet) combo += 10;
  if (p.LengthPreSet != 0 && dataField(combo) + 1 != p.LengthPreSet) combo += 15;
  if (p.StopPreSet != 0 && stopField(combo) + 1 != p.StopPreSet) combo += 30;
  // RTU is never tried with 7 data bits.
  if (framingField(combo) == 1 && dataField(combo) == 0) combo += 15;
  if (p.ProtocolPreSet != 0 && framingField(combo) + 1 != p.ProtocolPreSet) combo += 60;
  return combo;
}

int passCount(const SearchPresets& p) {
  int passes = 0;
  // Runs the same walk the search takes, so the count agrees with it; with no presets it is 90.
  for (int combo = firstCombo(p); combo < kComboEnd; combo = nextCombo(p, combo)) ++passes;
  return passes;
}

int probeTotal(const SearchPresets& p) {
  // With no presets: 90 passes times 247 addresses gives 22230 probes.
  return passCount(p) * addressRange(p.AddrPreSet).count();
}

std::string estimateText(int probesLeft) {
  // 22230 probes take 4068090 ms, 4068 s after integer division drops the part second, shown as 67
  // minutes and 48 seconds.
  const int seconds = probesLeft > 0 ? probesLeft * kMsPerProbe / 1000 : 0;
  std::string text = "Estimate time left : ";
  if (seconds / 60 != 0) text += std::to_string(seconds / 60) + " " + " min," + ",";
  return text + std::to_string(seconds % 60) + " sec";
}

std::string resultSettingsText(int combo) {
  static constexpr const char* kBaudFields[] = {" 9600,", "19200,", "38400,", " 4800,", " 2400,"};
  static constexpr const char* kParityFields[] = {"O,", "E,", "N,"};
  // The baud and framing texts have fixed widths of five characters, so the rows of the result
  // list line up.
  std::string text = kBaudFields[baudField(combo)];
  text += dataField(combo) == 0 ? "7," : "8,";
  text += kParityFields[parityField(combo)];
  text += stopField(combo) == 0 ? "1," : "2,";
  text += framingField(combo) == 0 ? "ASCII" : "  RTU";
  return text;
}

std::string descriptionText(int comNumber, int combo) {
  // Only the last two digits of the COM number are shown, always as two digits: COM 3 gives
  // "COM03", 123 gives "COM23", a negative number "COM00".
  const int com = comNumber < 0 ? 0 : comNumber % 100;
  std::string text = "COM";
  text += static_cast<char>('0' + com / 10);
  text += static_cast<char>('0' + com % 10);
  return text + "," + resultSettingsText(combo);
}

std::string resultAddressText(int address) {
  return comm::byteToHex(address) + "H";
}

std::vector<std::uint8_t> replyBytesOf(const std::string& text, comm::Framing framing) {
  std::vector<std::uint8_t> bytes;
  if (framing == comm::Framing::Ascii) {
    // An empty ASCII text gives no bytes rather than a bare CR LF.
    if (text.empty()) return bytes;
    bytes.assign(text.begin(), text.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
    return bytes;
  }
  // Only upper-case hex digits count; a lower-case digit, any other character or an odd length
  // gives an empty result.
  auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  if (text.size() % 2 != 0) return {};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]);
    const int low = digit(text[i + 1]);
    if (high < 0 || low < 0) return {};
    bytes.push_back(static_cast<std::uint8_t>(16 * high + low));
  }
  return bytes;
}

comm::Request probeRequest(int address, comm::Framing framing) {
  // The address is narrowed to one byte, and the 1..247 range from addressRange fits in it.
  return comm::buildRequest(framing, static_cast<std::uint8_t>(address), comm::kReadHolding,
                            kProbeRegister, 1);
}

bool answersProbe(const comm::Request& probe, std::span<const std::uint8_t> reply) {
  // An empty reply means nothing answered, and it is rejected before checkReply sees it.
  if (reply.empty()) return false;
  const comm::ReplyCheck check = comm::checkReply(probe, reply);
  return check.ok() && check.function == comm::kReadHolding && check.words.size() == 1;
}

}  // namespace velkor::portsetup
