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

// A controller as its user left it and its process as it stands when it joins the line; what is
// not given keeps the model code's defaults (the process at room temperature, a 20 s lag).
struct ProcessSetup {
  std::optional<int> setValue = {};      // SV register value
  std::optional<int> processValue = {};  // PV at the start, in the SV's units
  std::optional<int> lagSeconds = {};    // time constant of the process
  bool alarm1Off = false;                // alarm 1 mode "none"
  std::optional<int> alarm1Above = {};   // alarm 1 as an absolute high alarm at this value
  bool runProgram = false;               // runs ramp/soak pattern 0 from the start, looping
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
  ProcessSetup process;
};

// The format byte of the protocol register: bit 7 seven data bits, bits 6..4 baud code
// (2400, 4800, 9600, 19200, 38400), bits 3..2 parity (none, even, odd), bit 1 RTU,
// bit 0 one stop bit.
std::optional<LinkSettings> linkOfFormatByte(std::uint8_t format);
std::uint8_t formatByteOf(const LinkSettings& link);

}  // namespace velkor::sim
