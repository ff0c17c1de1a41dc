/*
 * Converts between message bodies and the bytes on the line. RTU frames put a CRC after the body,
 * low byte first; ASCII frames put hex pairs and an LRC between ':' and CR LF. decodeFrame returns
 * a body only after its framing and check value pass. requestOf splits a six-byte body into
 * request fields. The reply builders produce bodies that encodeFrame then frames for sending.
 */
#include "sim/wire.h"

#include <algorithm>

#include "comm/crc16.h"
#include "comm/hex_text.h"

namespace velkor::sim {

namespace {

// -1 marks any character that is not a hex digit, so decodeFrame can reject the frame.
int hexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// This is the negated byte sum modulo 256, so the body plus its LRC sums to 0. Example: 01 03 sum
// to 4, which gives an LRC of FC. A sum of 0 gives 0x100, and the mask turns it into 0.
std::uint8_t lrc(std::span<const std::uint8_t> bytes) {
  unsigned sum = 0;
  for (auto b : bytes) sum += b;
  return static_cast<std::uint8_t>((0x100u - (sum & 0xFFu)) & 0xFFu);
}

}  // namespace

Bytes encodeFrame(comm::Framing framing, std::span<const std::uint8_t> body) {
  Bytes out;
  if (framing == comm::Framing::Rtu) {
    // Sized once: body and CRC in one allocation.
    out.resize(body.size() + 2);
    std::copy(body.begin(), body.end(), out.begin());
    const std::uint16_t crc = comm::crc16(body);
    out[body.size()] = static_cast<std::uint8_t>(crc & 0xFF);
    out[body.size() + 1] = static_cast<std::uint8_t>(crc >> 8);
    return out;
  }
  // One ':', two characters per byte, two for the LRC, then CR and LF: 2n + 5.
  out.reserve(2 * body.size() + 5);
  out.push_back(':');
  // This relies on byteToHex returning the two digits of the byte.
  auto put = [&out](int value) {
    const std::string pair = comm::byteToHex(value);
    out.push_back(static_cast<std::uint8_t>(pair[0]));
    out.push_back(static_cast<std::uint8_t>(pair[1]));
  };
  for (auto b : body) put(b);
  put(lrc(body));
  out.push_back('\r');
  out.push_back('\n');
  return out;
}

std::optional<Bytes> decodeFrame(comm::Framing framing, std::span<const std::uint8_t> frame) {
  if (framing == comm::Framing::Rtu) {
    // Address, function and CRC at the least.
    if (frame.size() < 4) return std::nullopt;
    const std::size_t body = frame.size() - 2;
    // The last two bytes hold the CRC, low byte first.
    const auto sent = static_cast<std::uint16_t>(frame[body] | (frame[body + 1] << 8));
    if (comm::crc16(frame.first(body)) != sent) return std::nullopt;
    return Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(body));
  }
  // ":" + at least address, function and LRC as pairs + CR LF.
  if (frame.size() < 9 || frame[0] != ':' || frame[frame.size() - 2] != '\r' ||
      frame.back() != '\n') {
    return std::nullopt;
  }
  // The hex digits lie between ':' and CR LF. For example, 11 bytes leave 8 digits, which make 4
  // bytes.
  const std::size_t digits = frame.size() - 3;
  if (digits % 2 != 0) return std::nullopt;
  Bytes bytes;
  bytes.reserve(digits / 2);
  for (std::size_t i = 1; i + 1 < frame.size() - 1; i += 2) {
    const int high = hexDigit(frame[i]);
    const int low = hexDigit(frame[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(16 * high + low));
  }
  unsigned sum = 0;
  for (auto b : bytes) sum += b;
  // The LRC is part of the sum, so a sound frame totals 0 modulo 256.
  if ((sum & 0xFF) != 0) return std::nullopt;
  // The length check guarantees at least three decoded bytes, so the body keeps at least its
  // address and function.
  bytes.pop_back();  // the LRC
  return bytes;
}

// Both 16-bit fields are big-endian: bytes 00 64 give 100.
std::optional<RequestPdu> requestOf(std::span<const std::uint8_t> body) {
  if (body.size() != 6) return std::nullopt;
  RequestPdu r;
  r.address = body[0];
  r.function = body[1];
  r.reg = static_cast<std::uint16_t>(body[2] << 8 | body[3]);
  r.operand = static_cast<std::uint16_t>(body[4] << 8 | body[5]);
  return r;
}

Bytes readReplyBody(std::uint8_t address, std::uint8_t function,
                    std::span<const std::uint16_t> words) {
  Bytes body;
  body.reserve(3 + 2 * words.size());
  // The count byte holds 2 × words in 8 bits, so it is exact only up to 127 words.
  body.assign({address, function, static_cast<std::uint8_t>(2 * words.size())});
  for (auto w : words) {
    body.push_back(static_cast<std::uint8_t>(w >> 8));
    body.push_back(static_cast<std::uint8_t>(w & 0xFF));
  }
  return body;
}

Bytes echoBody(const RequestPdu& r) {
  return {r.address,
          r.function,
          static_cast<std::uint8_t>(r.reg >> 8),
          static_cast<std::uint8_t>(r.reg & 0xFF),
          static_cast<std::uint8_t>(r.operand >> 8),
          static_cast<std::uint8_t>(r.operand & 0xFF)};
}

Bytes exceptionBody(std::uint8_t address, std::uint8_t function, std::uint8_t code) {
  return {address, exceptionFunction(function), code};
}

// Vendor functions have their own exception bytes. Any other function sets its high bit, so 0x03
// becomes 0x83.
std::uint8_t exceptionFunction(std::uint8_t function) {
  if (function == comm::kVendorRead) return comm::kVendorReadException;
  if (function == comm::kVendorWrite) return comm::kVendorWriteException;
  return static_cast<std::uint8_t>(function | 0x80);
}

}  // namespace velkor::sim
