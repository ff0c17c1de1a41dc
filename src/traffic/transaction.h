#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "comm/frame.h"

namespace velkor::traffic {

// Who put the request on the line.
enum class Client : std::uint8_t { Monitor, Recorder, PortSetup };

// How a transaction ended, as the client that sent it classified the reply.
enum class Outcome : std::uint8_t {
  Ok,                  // answered as asked (a broadcast: its wait is over)
  Timeout,             // no complete reply in time
  Checksum,            // LRC or CRC wrong
  Format,              // no frame the request could be answered with
  Exception,           // the controller refused: an exception reply
  UnexpectedFunction,  // a frame with a function byte nobody asked for
  WriteCompare,        // the echo of a write differs from the request
  ForeignAddress,      // a well-formed reply from another address
  NotSent,             // the port took no request
};
inline constexpr int kOutcomeCount = 9;

// One request and what became of it. Flat and fixed in size, so the ring that keeps them never
// allocates: the bytes are kept as they were, and turned into hex only when shown.
struct Transaction {
  static constexpr std::size_t kMaxSent = comm::kAsciiRequestLength;
  static constexpr std::size_t kMaxReceived = comm::kRxBufferSize;
  static constexpr std::size_t kMaxJobName = 15;

  std::int64_t atMs = 0;          // the request left (the link's clock)
  std::int64_t wallMs = 0;        // the same moment by the calendar clock; 0: not known
  std::int32_t roundTripMs = -1;  // request left .. last reply byte; -1: no reply
  Client client = Client::Monitor;
  Outcome outcome = Outcome::Ok;
  std::int8_t slot = -1;      // -1: none (port setup)
  std::int8_t pollKind = -1;  // the monitor's poll kind; -1: a job or another client's request
  bool searchProbe = false;   // a search asks addresses where nothing may be: not health
  std::uint8_t address = 0;   // asked; 0: broadcast
  std::uint8_t function = 0;
  std::uint16_t reg = 0;
  std::uint16_t operand = 0;  // count, or the value written
  std::uint8_t replyAddress = 0;
  std::uint8_t replyFunction = 0;
  std::uint8_t exceptionCode = 0;
  std::uint8_t sentLength = 0;
  std::uint8_t receivedLength = 0;
  bool receivedCut = false;  // more came than is kept
  bool collided = false;     // an ASCII reply with a second start of frame: two answered at once
  std::array<char, kMaxJobName + 1> job{};    // the job's name, NUL-terminated
  std::array<std::uint8_t, kMaxSent> sent{};  // the request frame
  std::array<std::uint8_t, kMaxReceived> received{};

  std::span<const std::uint8_t> sentBytes() const { return {sent.data(), sentLength}; }
  std::span<const std::uint8_t> receivedBytes() const { return {received.data(), receivedLength}; }
  bool isWrite() const { return function == comm::kWriteSingle; }
  bool answered() const;  // a well-formed reply of the controller asked
};

std::string_view clientName(Client client);
// "kind 5", the job's name ("write", "upload", ...), or the recorder's "PV read".
std::string requestName(const Transaction& t);
// "ok" or the text the client shows for the failure.
std::string outcomeText(const Transaction& t);
// "3A 30 31 ..." (upper-case hex pairs, one space apart); "…" follows cut bytes.
std::string hexText(std::span<const std::uint8_t> bytes, bool cut = false);

// The address a reply carries: the first byte in RTU, the first hex pair after ":" in ASCII.
// -1 when the reply is too short or not a frame.
int replyAddressOf(comm::Framing framing, std::span<const std::uint8_t> reply);

}  // namespace velkor::traffic
