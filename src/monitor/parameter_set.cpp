/*
 * Reads and checks the bytes of a parameter set: signed words from its data area, the data size a
 * controller uses, the four-byte trailer after the data, and the text naming the set's source
 * controller. writeTrailer and trailerValid use the same 8-bit sum, so a trailer written here
 * passes the check.
 */
#include "monitor/parameter_set.h"

#include "monitor/monitor_state.h"

namespace velkor::monitor {

int ParameterSet::word(int k) const {
  const auto at = static_cast<std::size_t>(2 * k);
  // Low byte first: bytes 0xFE, 0xFF give 0xFFFF, which becomes -1; k must keep 2k+1 inside the
  // buffer.
  const int raw = bytes[at] | bytes[at + 1] << 8;
  return raw >= 0x8000 ? raw - 0x10000 : raw;
}

int setDataSizeFor(const Slot& slot) {
  return slot.modelCode() == 6 && slot.FirmwareVersion >= 0x250 ? kLargeSetData : kSmallSetData;
}

void writeTrailer(std::span<std::uint8_t> bytes, std::size_t at, int familyTag, int firmware) {
  // Firmware 0x0150 with family tag 66 stores 66, 1, 80 and the check byte 147.
  const int high = (firmware >> 8) & 0xFF;
  const int low = firmware & 0xFF;
  bytes[at] = static_cast<std::uint8_t>(familyTag);
  bytes[at + 1] = static_cast<std::uint8_t>(high);
  bytes[at + 2] = static_cast<std::uint8_t>(low);
  bytes[at + 3] = static_cast<std::uint8_t>((familyTag + high + low) & 0xFF);
}

bool trailerValid(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ((bytes[at] + bytes[at + 1] + bytes[at + 2]) & 0xFF) == bytes[at + 3];
}

std::string deviceSignature(const ParameterSet& set) {
  std::string text = "KMV V1.00";
  if (!set.holdsSet()) return text;
  const auto at = static_cast<std::size_t>(set.dataSize);
  // The bytes come from a file: whatever they hold, the message stays plain text.
  const auto printable = [](int code) { return code >= 0x20 && code <= 0x7E ? char(code) : '?'; };
  text[2] = printable(set.bytes[at]);
  text[5] = printable('0' + set.bytes[at + 1]);
  text[7] = printable('0' + (set.bytes[at + 2] >> 4));
  text[8] = printable('0' + (set.bytes[at + 2] & 15));
  return text;
}

}  // namespace velkor::monitor
