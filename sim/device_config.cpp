/*
 * Converts between LinkSettings and the one-byte format of the protocol register, looking baud
 * rates up by index in kBaudOfCode.
 */
#include "sim/device_config.h"

namespace velkor::sim {

namespace {
constexpr int kBaudOfCode[] = {2400, 4800, 9600, 19200, 38400};
}

std::optional<LinkSettings> linkOfFormatByte(std::uint8_t format) {
  // Example: format 0x23 gives baud code 2 (9600), no parity, 8 data bits, RTU and one stop bit.
  const int baudCode = (format >> 4) & 7;
  const int parityCode = (format >> 2) & 3;
  // Baud codes 5..7 and parity code 3 have no meaning and yield nothing.
  if (baudCode > 4 || parityCode > 2) return std::nullopt;
  LinkSettings link;
  link.line.baudRate = kBaudOfCode[baudCode];
  link.line.dataBits = (format & 0x80) ? 7 : 8;
  link.line.parity = parityCode == 0   ? comm::Parity::None
                     : parityCode == 1 ? comm::Parity::Even
                                       : comm::Parity::Odd;
  link.framing = (format & 0x02) ? comm::Framing::Rtu : comm::Framing::Ascii;
  link.line.stopBits = (format & 0x01) ? 1 : 2;
  // RTU carries binary bytes: seven data bits cannot hold them.
  if (link.framing == comm::Framing::Rtu && link.line.dataBits == 7) return std::nullopt;
  return link;
}

std::uint8_t formatByteOf(const LinkSettings& link) {
  // A baud rate not in the table is encoded as code 2 (9600), so such a rate does not survive a
  // round trip.
  int baudCode = 2;
  for (int c = 0; c < 5; ++c) {
    if (kBaudOfCode[c] == link.line.baudRate) baudCode = c;
  }
  const int parityCode = link.line.parity == comm::Parity::None   ? 0
                         : link.line.parity == comm::Parity::Even ? 1
                                                                  : 2;
  return static_cast<std::uint8_t>(
      (link.line.dataBits == 7 ? 0x80 : 0) | baudCode << 4 | parityCode << 2 |
      (link.framing == comm::Framing::Rtu ? 0x02 : 0) | (link.line.stopBits == 1 ? 0x01 : 0));
}

}  // namespace velkor::sim
