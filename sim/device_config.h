#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "comm/frame.h"
#include "comm/line_settings.h"
#include "sim/faults.h"

namespace velkor::sim {

// How a controller talks on the line: the character format and the framing it decodes.
struct LinkSettings {
  comm::LineSettings line;  // baud, data bits, parity, stop bits (device path unused)
  comm::Framing framing = comm::Framing::Ascii;

  bool operator==(const LinkSettings& other) const {
    return line.sameCharacterFormat(other.line) && framing == other.framing;
  }
};

// One simulated controller as configured.
struct DeviceConfig {
  int address = 1;
  int model = 1;
  std::optional<std::uint16_t> firmware;  // the model code's default when not given
  LinkSettings link;
  FaultConfig faults;
  int latencyMs = 0;
  // Model code 2: security level and the keys enabled at start.
  int securityLevel = 8;
  std::array<std::optional<std::uint16_t>, 3> keys{};
};

// The format byte of the protocol register: bit 7 seven data bits, bits 6..4 baud code
// (2400, 4800, 9600, 19200, 38400), bits 3..2 parity (none, even, odd), bit 1 RTU,
// bit 0 one stop bit.
std::optional<LinkSettings> linkOfFormatByte(std::uint8_t format);
std::uint8_t formatByteOf(const LinkSettings& link);

}  // namespace velkor::sim
