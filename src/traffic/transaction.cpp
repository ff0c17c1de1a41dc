/*
 * Turns the raw fields of a Transaction into the words and hex shown for it, and reads the
 * answering address out of a reply's bytes. answered() counts a reply as answered whenever the
 * controller asked sent a well-formed frame, even a refusal or a failed write echo.
 */
#include "traffic/transaction.h"

#include <cstdio>

#include "comm/hex_text.h"
#include "comm/messages.h"

namespace velkor::traffic {

namespace {
constexpr std::string_view kNotSent = "Request not sent: the serial port is closed";
}  // namespace

bool Transaction::answered() const {
  return outcome == Outcome::Ok || outcome == Outcome::Exception ||
         outcome == Outcome::UnexpectedFunction || outcome == Outcome::WriteCompare;
}

std::string_view clientName(Client client) {
  switch (client) {
    case Client::Monitor:
      return "monitor";
    case Client::Recorder:
      return "recorder";
    case Client::PortSetup:
      return "port setup";
  }
  return "?";
}

std::string requestName(const Transaction& t) {
  // A poll kind of 0 or more wins over the job name; otherwise job is read up to its NUL, so an
  // empty name gives "".
  if (t.pollKind >= 0) return "kind " + std::to_string(t.pollKind);
  return std::string(t.job.data());
}

std::string outcomeText(const Transaction& t) {
  switch (t.outcome) {
    case Outcome::Ok:
      return "ok";
    case Outcome::Timeout:
      return std::string(comm::msg::ReceivedTimeout);
    case Outcome::Checksum:
      return std::string(comm::msg::ChecksumError);
    case Outcome::Format:
      return std::string(comm::msg::FormatError);
    case Outcome::Exception:
      return comm::exceptionText(t.replyFunction, t.exceptionCode);
    case Outcome::UnexpectedFunction:
      return std::string(comm::msg::UnknownCommand);
    case Outcome::WriteCompare:
      return std::string(comm::msg::WriteCompareFail);
    case Outcome::ForeignAddress:
      return std::string(comm::msg::AddressNotCorrect) + " (reply from address " +
             std::to_string(t.replyAddress) + ")";
    case Outcome::NotSent:
      return std::string(kNotSent);
  }
  return "?";
}

std::string hexText(std::span<const std::uint8_t> bytes, bool cut) {
  std::string text;
  // Three characters per byte (two digits and a space), plus room for the cut mark.
  text.reserve(bytes.size() * 3 + 4);
  for (std::uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += comm::byteToHex(b);
  }
  if (cut) text += " \u2026";
  return text;
}

int replyAddressOf(comm::Framing framing, std::span<const std::uint8_t> reply) {
  // In RTU the raw first byte is the address; an empty reply gives -1.
  if (framing == comm::Framing::Rtu) return reply.empty() ? -1 : reply[0];
  if (reply.size() < 3 || reply[0] != ':') return -1;
  // In ASCII ":07…" gives 7; a result outside 0..255 gives -1.
  const int value = comm::hexPairToByte(static_cast<char>(reply[1]), static_cast<char>(reply[2]));
  return value >= 0 && value <= 0xFF ? value : -1;
}

}  // namespace velkor::traffic
