#pragma once

#include <cstdint>
#include <span>

namespace velkor::comm {

// Modbus CRC-16 (start 0xFFFF, reflected polynomial 0xA001); sent low byte first.
std::uint16_t crc16(std::span<const std::uint8_t> bytes);

}  // namespace velkor::comm
