#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velkor::comm {

enum class Framing { Ascii, Rtu };

// Function codes on the line. 103 is the vendor read used for model identification; 104 is never
// sent but its replies are sized like a write echo.
inline constexpr std::uint8_t kReadHolding = 3;
inline constexpr std::uint8_t kWriteSingle = 6;
inline constexpr std::uint8_t kVendorRead = 103;
inline constexpr std::uint8_t kVendorWrite = 104;
inline constexpr std::uint8_t kReadException = 0x83;
inline constexpr std::uint8_t kWriteException = 0x86;
inline constexpr std::uint8_t kVendorReadException = 0xE7;
inline constexpr std::uint8_t kVendorWriteException = 0xE8;
// A reply function byte some older controllers answer the identification with.
inline constexpr std::uint8_t kLegacyIdentify = 0x77;

inline constexpr std::uint8_t kBroadcastAddress = 0;
inline constexpr int kTxBufferSize = 50;
inline constexpr int kRxBufferSize = 100;
inline constexpr int kAsciiRequestLength = 17;
inline constexpr int kRtuRequestLength = 8;

// One request as it goes on the line, plus what the checks of its reply need.
struct Request {
  Framing framing = Framing::Ascii;
  std::uint8_t address = 0;  // 0 when broadcast
  std::uint8_t function = 0;
  std::uint16_t reg = 0;
  std::uint16_t operand = 0;  // register count (3, 103) or value (6); low 16 bits only
  std::array<std::uint8_t, kTxBufferSize> frame{};
  int length = 0;               // 17 (ASCII) or 8 (RTU)
  int expectedReplyLength = 0;  // characters (ASCII) or bytes (RTU)

  std::span<const std::uint8_t> bytes() const {
    return {frame.data(), static_cast<std::size_t>(length)};
  }
  // The binary header address..operand low (6 bytes), as a write echo repeats it.
  std::array<std::uint8_t, 6> header() const;
};

// Length of the reply a request should get; count is the operand's low byte.
int expectedReplyLength(Framing framing, std::uint8_t function, std::uint8_t count);

// Builds the frame for a device address (or broadcast). Only the operand's low 16 bits are sent,
// so a negative value goes out in two's complement.
Request buildRequest(Framing framing, std::uint8_t address, std::uint8_t function,
                     std::uint16_t reg, int operand, bool broadcast = false);

// The letter codes the monitor stores for a failed transaction.
enum class ErrorClass : char {
  None = 0,
  Format = 'P',        // ASCII reply without ":" (or a frame that contradicts its own length)
  Checksum = 'Q',      // LRC or CRC test failed
  Function = 'R',      // unexpected function byte (exceptions among them)
  Timeout = 'S',       // no complete reply in time
  WriteCompare = 'T',  // write echo differs from the request
};

enum class ReplyOutcome {
  Ok,            // read words or write echo accepted
  Error,         // see ReplyCheck::error
  WrongAddress,  // a well-formed reply from another device
};

struct ReplyCheck {
  ReplyOutcome outcome = ReplyOutcome::Error;
  ErrorClass error = ErrorClass::None;
  std::uint8_t function = 0;         // function byte of the reply, when one was decoded
  std::uint8_t exceptionCode = 0;    // byte at offset 2 of an exception reply
  std::vector<std::uint16_t> words;  // data words of a read reply

  bool ok() const { return outcome == ReplyOutcome::Ok; }
};

// Checks one received reply against the request it answers: framing, address, checksum, then
// the function byte. Never reads past the received bytes; at most kRxBufferSize bytes count.
ReplyCheck checkReply(const Request& request, std::span<const std::uint8_t> received);

// True for the exception function bytes 0x83, 0xE7, 0x86 and 0xE8.
bool isExceptionFunction(std::uint8_t function);

// " Read error : " or "Write error : " followed by the text of the exception code.
std::string exceptionText(std::uint8_t function, std::uint8_t code);
std::string_view exceptionPrefix(std::uint8_t function);
std::string_view exceptionCodeText(std::uint8_t code);

// The text shown for an error class that is not an exception reply.
std::string_view errorClassText(ErrorClass error);

// The text the monitor shows for a failed check: the exception text for an exception reply,
// "Address not correct" for a wrong address, otherwise the text of the error class.
std::string replyErrorText(const ReplyCheck& check);

}  // namespace velkor::comm
