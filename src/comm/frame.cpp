/*
 * Builds request frames in ASCII or RTU framing and checks the replies that come back.
 * buildRequest packs a six-byte binary header (address, function, register, operand). It then
 * writes that header either as ":" with hex pairs, an LRC and CR LF, or as raw bytes followed by a
 * CRC, and records how long the reply should be. checkReply decodes an ASCII reply into bytes in a
 * local copy, then tests the checksum, the address and the function byte in that order, and fills
 * in a ReplyCheck. The text functions turn a ReplyCheck into the message the monitor shows.
 */
#include "comm/frame.h"

#include <algorithm>

#include "comm/crc16.h"
#include "comm/hex_text.h"
#include "comm/messages.h"

namespace velkor::comm {

namespace {

// Writes the two upper-case hex digits of the low byte of value at frame[at] and frame[at + 1];
// callers keep at + 1 inside the transmit buffer.
void putHex(std::array<std::uint8_t, kTxBufferSize>& frame, int at, int value) {
  const std::string pair = byteToHex(value);
  frame[at] = static_cast<std::uint8_t>(pair[0]);
  frame[at + 1] = static_cast<std::uint8_t>(pair[1]);
}

// Two's complement of the byte sum, cut to 8 bits. For the header 01 03 00 00 00 02 the sum is 6,
// and (0x10000 - 6) & 0xFF gives 0xFA.
std::uint8_t lrcOf(std::span<const std::uint8_t> bytes) {
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  return static_cast<std::uint8_t>((0x10000u - sum) & 0xFF);
}

// The reply as bytes: RTU as received, ASCII decoded from its hex pairs (LRC byte included).
struct DecodedReply {
  std::array<std::uint8_t, kRxBufferSize> bytes{};
  int count = 0;      // decoded bytes, check bytes included
  int checkSize = 0;  // 1 (LRC) or 2 (CRC)
};

// Works on a copy, so the received span is never changed. In ASCII the copy is decoded in place,
// and the bytes after the decoded count still hold leftover hex text.
DecodedReply decode(Framing framing, std::span<const std::uint8_t> received) {
  DecodedReply reply;
  // Anything past kRxBufferSize bytes is ignored, so the fixed array is never overrun.
  const int count = static_cast<int>(std::min<std::size_t>(received.size(), kRxBufferSize));
  std::copy_n(received.begin(), count, reply.bytes.begin());
  if (framing == Framing::Rtu) {
    reply.count = count;
    reply.checkSize = 2;
  } else {
    // ":" then n hex pairs, then CR LF: n = (count - 3) / 2, truncating towards zero.
    const int n = count >= 3 ? (count - 3) / 2 : 0;
    // A 17-character write echo gives n = (17 - 3) / 2 = 7: six header bytes plus the LRC.
    reply.count = hexTextToBytes(std::span(reply.bytes.data(), static_cast<std::size_t>(count)), n);
    reply.checkSize = 1;
  }
  return reply;
}

// RTU takes the last two bytes, low byte first, as the CRC of everything before them. ASCII sums
// every decoded byte, LRC included.
bool checksumHolds(Framing framing, const DecodedReply& reply) {
  // Address, function and check bytes at the least; shorter frames never verify.
  if (reply.count < 2 + reply.checkSize) return false;
  if (framing == Framing::Rtu) {
    const int body = reply.count - 2;
    const std::uint16_t sent =
        static_cast<std::uint16_t>(reply.bytes[body] | (reply.bytes[body + 1] << 8));
    return crc16(std::span(reply.bytes.data(), static_cast<std::size_t>(body))) == sent;
  }
  // Because the LRC is the negated sum of the other bytes, the whole sum is 0 mod 256 for a good
  // frame: 0x06 + 0xFA = 0x100.
  unsigned sum = 0;
  for (int i = 0; i < reply.count; ++i) sum += reply.bytes[i];
  return (sum & 0xFF) == 0;
}

// An Error outcome; function stays 0 when no function byte could be decoded.
ReplyCheck failed(ErrorClass error, std::uint8_t function = 0) {
  ReplyCheck check;
  check.outcome = ReplyOutcome::Error;
  check.error = error;
  check.function = function;
  return check;
}

}  // namespace

// Register and operand go high byte first, so reg 0x1001 becomes 10 01.
std::array<std::uint8_t, 6> Request::header() const {
  return {address,
          function,
          static_cast<std::uint8_t>(reg >> 8),
          static_cast<std::uint8_t>(reg & 0xFF),
          static_cast<std::uint8_t>(operand >> 8),
          static_cast<std::uint8_t>(operand & 0xFF)};
}

// A read reply in RTU holds the address, the function, a byte count, 2 bytes per register and a
// 2-byte CRC, so 2 registers give 9. In ASCII it is 1 + 2 * (2 * count + 4) + 2 = 4 * count + 11
// characters. Any other function gets 5 or 3.
int expectedReplyLength(Framing framing, std::uint8_t function, std::uint8_t count) {
  const bool ascii = framing == Framing::Ascii;
  switch (function) {
    case kReadHolding:
    case kVendorRead:
      return ascii ? 4 * count + 11 : 2 * count + 5;
    case kWriteSingle:
    case kVendorWrite:
      return ascii ? 17 : 8;
    default:
      return ascii ? 5 : 3;
  }
}

Request buildRequest(Framing framing, std::uint8_t address, std::uint8_t function,
                     std::uint16_t reg, int operand, bool broadcast) {
  Request request;
  request.framing = framing;
  // A broadcast sends address 0, and checkReply later compares reply addresses with this 0.
  request.address = broadcast ? kBroadcastAddress : address;
  request.function = function;
  request.reg = reg;
  // Masking keeps only the low 16 bits, so -1 goes out as 0xFFFF.
  request.operand = static_cast<std::uint16_t>(operand & 0xFFFF);
  const auto header = request.header();

  // Layout is ":" at 0, twelve header digits at 1..12, the LRC digits at 13..14 and CR LF at
  // 15..16, which makes 17 characters.
  if (framing == Framing::Ascii) {
    request.frame[0] = ':';
    for (int i = 0; i < 6; ++i) putHex(request.frame, 1 + 2 * i, header[i]);
    putHex(request.frame, 13, lrcOf(header));
    request.frame[15] = '\r';
    request.frame[16] = '\n';
    request.length = kAsciiRequestLength;
  } else {
    // Header bytes at 0..5, then the CRC of those six bytes at 6..7, low byte first.
    std::copy(header.begin(), header.end(), request.frame.begin());
    const std::uint16_t crc = crc16(header);
    request.frame[6] = static_cast<std::uint8_t>(crc & 0xFF);
    request.frame[7] = static_cast<std::uint8_t>(crc >> 8);
    request.length = kRtuRequestLength;
  }
  // Only the operand's low byte counts as a register count; for a write it is the value's low
  // byte, which the write lengths ignore.
  request.expectedReplyLength =
      expectedReplyLength(framing, function, static_cast<std::uint8_t>(request.operand & 0xFF));
  return request;
}

ReplyCheck checkReply(const Request& request, std::span<const std::uint8_t> received) {
  const Framing framing = request.framing;
  // Checked before decoding: without the leading ":" the hex pairs would be misaligned.
  if (framing == Framing::Ascii && (received.empty() || received[0] != ':')) {
    return failed(ErrorClass::Format);
  }
  const DecodedReply reply = decode(framing, received);
  // Read before the checksum test, so that every later error can still report the function byte.
  const std::uint8_t function = reply.count >= 2 ? reply.bytes[1] : 0;

  // A reply whose check does not verify is line noise, whatever its address byte says; only a
  // well-formed reply from another device counts as a wrong address.
  const bool exempt = framing == Framing::Ascii && reply.count >= 2 && function == kLegacyIdentify;
  // An ASCII reply whose function byte is kLegacyIdentify skips the LRC test and goes straight to
  // the address check.
  if (!exempt && !checksumHolds(framing, reply)) return failed(ErrorClass::Checksum, function);
  if (reply.count < 1 || reply.bytes[0] != request.address) {
    ReplyCheck check = failed(ErrorClass::None, function);
    check.outcome = ReplyOutcome::WrongAddress;
    return check;
  }
  if (reply.count < 2) return failed(ErrorClass::Checksum);

  // Example: an RTU read of 2 registers is 9 bytes long, so body is 7, byteCount is 4 and 3 + 4
  // fits in 7.
  const int body = reply.count - reply.checkSize;  // bytes before the check
  if (function == kReadHolding || function == kVendorRead) {
    const int byteCount = body >= 3 ? reply.bytes[2] : -1;
    if (byteCount < 0 || 3 + byteCount > body) return failed(ErrorClass::Format, function);
    // A good master takes only as many words as it asked for: a reply that carries another
    // count (an empty one among them) would otherwise be shown as zeros.
    const bool asked = request.function == kReadHolding || request.function == kVendorRead;
    if (asked && byteCount != 2 * (request.operand & 0xFF)) {
      return failed(ErrorClass::Format, function);
    }
    ReplyCheck check;
    check.outcome = ReplyOutcome::Ok;
    check.function = function;
    check.words.reserve(static_cast<std::size_t>(byteCount / 2));  // one allocation per reply
    // Each word is built high byte first from bytes 3 + 2i and 4 + 2i.
    for (int i = 0; i < byteCount / 2; ++i) {
      check.words.push_back(
          static_cast<std::uint16_t>(256 * reply.bytes[3 + 2 * i] + reply.bytes[4 + 2 * i]));
    }
    return check;
  }

  if (function == kWriteSingle) {
    // The echo repeats the request byte for byte, its check bytes included.
    const int echoLength = 6 + reply.checkSize;
    bool same = reply.count >= echoLength;
    // The RTU frame is already binary, so the first eight sent bytes, CRC included, are compared
    // directly.
    if (same && framing == Framing::Rtu) {
      same = std::equal(request.frame.begin(), request.frame.begin() + echoLength,
                        reply.bytes.begin());
    } else if (same) {
      // The ASCII frame holds hex text, so the decoded reply is compared with the binary header,
      // and its seventh byte with the header's LRC.
      const auto header = request.header();
      same = std::equal(header.begin(), header.end(), reply.bytes.begin()) &&
             reply.bytes[6] == lrcOf(header);
    }
    if (!same) return failed(ErrorClass::WriteCompare, function);
    ReplyCheck check;
    check.outcome = ReplyOutcome::Ok;
    check.function = function;
    return check;
  }

  // Every other function byte is a Function error, 104 and the exceptions among them. An exception
  // also keeps its code byte, but only when the body reaches offset 2.
  ReplyCheck check = failed(ErrorClass::Function, function);
  if (isExceptionFunction(function) && body >= 3) check.exceptionCode = reply.bytes[2];
  return check;
}

bool isExceptionFunction(std::uint8_t function) {
  return function == kReadException || function == kVendorReadException ||
         function == kWriteException || function == kVendorWriteException;
}

// Only the two write exceptions take the write prefix; any other byte, non-exceptions included,
// gets the read prefix.
std::string_view exceptionPrefix(std::uint8_t function) {
  return (function == kWriteException || function == kVendorWriteException) ? msg::WriteErrorPrefix
                                                                            : msg::ReadErrorPrefix;
}

// Codes 1 to 4 and 11 to 14 have their own texts; every other code falls back to the unknown-error
// text.
std::string_view exceptionCodeText(std::uint8_t code) {
  switch (code) {
    case 1:
      return msg::IllegalFunction;
    case 2:
      return msg::IllegalAddress;
    case 3:
      return msg::IllegalData;
    case 4:
      return msg::IllegalCommand;
    case 11:
      return msg::IllegalFrame;
    case 12:
      return msg::TooFewData;
    case 13:
      return msg::TooManyData;
    case 14:
      return msg::IllegalAscii;
    default:
      return msg::UnknownError;
  }
}

// Function 0x86 with code 2, for example, gives the write prefix followed by the illegal-address
// text.
std::string exceptionText(std::uint8_t function, std::uint8_t code) {
  std::string text(exceptionPrefix(function));
  text += exceptionCodeText(code);
  return text;
}

// ErrorClass::None yields an empty view.
std::string_view errorClassText(ErrorClass error) {
  switch (error) {
    case ErrorClass::Format:
      return msg::FormatError;
    case ErrorClass::Checksum:
      return msg::ChecksumError;
    case ErrorClass::Function:
      return msg::UnknownCommand;
    case ErrorClass::Timeout:
      return msg::ReceivedTimeout;
    case ErrorClass::WriteCompare:
      return msg::WriteCompareFail;
    case ErrorClass::None:
      break;
  }
  return {};
}

// A wrong address wins over any error class. A Function error with a non-exception byte falls
// through to the unknown-command text.
std::string replyErrorText(const ReplyCheck& check) {
  if (check.outcome == ReplyOutcome::WrongAddress) return std::string(msg::AddressNotCorrect);
  if (check.error == ErrorClass::Function && isExceptionFunction(check.function)) {
    return exceptionText(check.function, check.exceptionCode);
  }
  return std::string(errorClassText(check.error));
}

}  // namespace velkor::comm
