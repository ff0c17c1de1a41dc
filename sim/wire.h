#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "comm/frame.h"

namespace velkor::sim {

using Bytes = std::vector<std::uint8_t>;

// One request as a controller sees it once the frame has been checked.
struct RequestPdu {
  std::uint8_t address = 0;
  std::uint8_t function = 0;
  std::uint16_t reg = 0;
  std::uint16_t operand = 0;
};

// Frames a body (address, function, data) for the line: RTU with CRC low byte first, ASCII as
// ":" + upper-case hex pairs + LRC + CR LF.
Bytes encodeFrame(comm::Framing framing, std::span<const std::uint8_t> body);

// The body of a received frame when its framing and check are sound; nothing otherwise.
// ASCII accepts upper- and lower-case hex digits and needs ":" first and CR LF last.
std::optional<Bytes> decodeFrame(comm::Framing framing, std::span<const std::uint8_t> frame);

// The request fields of a body of exactly six bytes.
std::optional<RequestPdu> requestOf(std::span<const std::uint8_t> body);

// Reply bodies a controller sends.
Bytes readReplyBody(std::uint8_t address, std::uint8_t function,
                    std::span<const std::uint16_t> words);
Bytes echoBody(const RequestPdu& request);
Bytes exceptionBody(std::uint8_t address, std::uint8_t function, std::uint8_t code);

// Modbus exception codes the controllers use.
inline constexpr std::uint8_t kIllegalFunction = 1;
inline constexpr std::uint8_t kIllegalAddress = 2;
inline constexpr std::uint8_t kIllegalData = 3;
inline constexpr std::uint8_t kIllegalCommand = 4;  // refused by the controller's state

// The exception function byte for a request function: 103 answers 0xE7, 104 0xE8, others | 0x80.
std::uint8_t exceptionFunction(std::uint8_t function);

}  // namespace velkor::sim
