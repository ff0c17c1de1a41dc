#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "comm/comm_settings.h"
#include "comm/frame.h"
#include "comm/line_settings.h"

namespace velkor::portsetup {

// What the user fixed before a search: the item index of each preset list, 0 ("UNKNOW") for a
// field that is not known.
struct SearchPresets {
  int AddrPreSet = 0;      // 1..16: "01H~10H" .. "F1H~F7H"
  int BaudPreSet = 0;      // 1 "9600", 2 "19200", 3 "38400", 4 "4800", 5 "2400"
  int LengthPreSet = 0;    // 1 "7 BITS", 2 "8 BITS"
  int ParityPreSet = 0;    // 1 "ODD", 2 "EVEN", 3 "NONE"
  int StopPreSet = 0;      // 1 "1 STOP BIT", 2 "2 STOP BITS"
  int ProtocolPreSet = 0;  // 1 "ASCII", 2 "RTU"

  bool operator==(const SearchPresets&) const = default;
};

// The rules applied whenever a preset list closes: RTU runs 8 data bits; 8 bits with a parity
// bit take 1 stop bit; 7 bits without one take 2.
void applyPresetRules(SearchPresets& presets);

// A line-setting combination, named by one index 0..119: baud = index mod 5 (9600, 19200,
// 38400, 4800, 2400), parity = index / 5 mod 3 (odd, even, none), data bits = index / 15 mod 2
// (7, 8), stop bits = index / 30 mod 2 (1, 2), framing = index / 60 (ASCII, RTU). Each field's
// value + 1 is the item of its preset list.
inline constexpr int kComboEnd = 120;

// How a controller talks on the line.
struct DeviceLine {
  int baudRate = 9600;
  int dataBits = 7;
  comm::Parity parity = comm::Parity::Odd;
  int stopBits = 1;
  comm::Framing framing = comm::Framing::Ascii;
  bool operator==(const DeviceLine&) const = default;
};
DeviceLine decodeCombo(int comboIndex);
// The combination of a controller's settings (a baud rate it does not have counts as 9600).
int comboIndexOf(const DeviceLine& line);
// A port's settings with a controller's character format (baud, data bits, parity, stop bits).
comm::LineSettings withCharacters(comm::LineSettings port, const DeviceLine& line);
// The presets that name exactly this combination (the address group left alone).
SearchPresets presetsOf(int comboIndex, int addressGroup);

// SET in the search panel: the settings groups of the dialog take the picked find's settings
// (from the preset lists it filled); the COM number stays the dialog's.
comm::CommSettingsChoice choiceOfPresets(const SearchPresets& presets,
                                         const comm::CommSettingsChoice& current);

// The addresses one pass probes: all of 1..247, or a group of sixteen (the last ends at 247).
struct AddressRange {
  int first = 1;
  int last = 247;
  int count() const { return last - first + 1; }
};
AddressRange addressRange(int addressGroup);
// The item of an address group in its preset list: "UNKNOW" for 0, else "01H~10H" .. "F1H~F7H".
std::string addressGroupItem(int addressGroup);

// The combination a search starts with, the one after it, and how many passes and probes the
// whole search makes. Fields that are not preset start at 9600, 7 bits, odd, 1 stop bit, ASCII;
// RTU is never tried with 7 data bits. nextCombo gives kComboEnd or more when it is complete.
int firstCombo(const SearchPresets& presets);
int nextCombo(const SearchPresets& presets, int comboIndex);
int passCount(const SearchPresets& presets);
int probeTotal(const SearchPresets& presets);

// "Estimate time left : " with the minutes (when any) and seconds the remaining probes take at
// 183 ms each; never below 0.
std::string estimateText(int probesLeft);

// "COM01, 9600,7,O,1,ASCII": the COM number and the combination's settings.
std::string descriptionText(int comNumber, int comboIndex);
// A find in the result list: the address as "1AH", and the settings as in the description
// without "COMnn," (" 9600,7,O,1,ASCII", "19200,8,N,1,  RTU").
std::string resultAddressText(int address);
std::string resultSettingsText(int comboIndex);

// The port setup link's reply text back as the bytes that came: ASCII characters (the link
// drops CR LF) or RTU bytes written as hex pairs. A text that is neither gives nothing.
std::vector<std::uint8_t> replyBytesOf(const std::string& text, comm::Framing framing);

// The probe: a read of register 0x4701, one word, at an address.
comm::Request probeRequest(int address, comm::Framing framing);
// A controller answered the probe: a complete normal read reply of one word from the probed
// address, its LRC or CRC intact. A garbled answer is no find: its settings would be stored.
bool answersProbe(const comm::Request& probe, std::span<const std::uint8_t> reply);

}  // namespace velkor::portsetup
