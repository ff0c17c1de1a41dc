#pragma once

// The far end of a simulated line whose every answer comes from the fuzz input. Beside raw bytes
// it can build well-formed frames (a read reply of the words asked for, an echo, an exception),
// so the checks behind the checksum are reached, and it cuts each answer into chunks that arrive
// at delays of its choosing.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "comm/crc16.h"
#include "comm/frame.h"
#include "comm/hex_text.h"
#include "comm/line_peer.h"
#include "fuzz_input.h"

namespace velkor::fuzz {

using Bytes = std::vector<std::uint8_t>;

// The body framed as the line carries it: RTU with its CRC, ASCII as ":" hex pairs, LRC, CR LF.
inline Bytes framed(comm::Framing framing, const Bytes& body) {
  if (framing == comm::Framing::Rtu) {
    Bytes frame = body;
    const std::uint16_t crc = comm::crc16(body);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
  }
  Bytes frame{':'};
  unsigned sum = 0;
  auto put = [&frame](int byte) {
    const std::string pair = comm::byteToHex(byte);
    frame.insert(frame.end(), pair.begin(), pair.end());
  };
  for (std::uint8_t b : body) {
    sum += b;
    put(b);
  }
  put(static_cast<int>((0x100u - (sum & 0xFF)) & 0xFF));
  frame.push_back('\r');
  frame.push_back('\n');
  return frame;
}

// What a request frame asks: its header bytes (address, function, register, operand).
struct Asked {
  std::uint8_t address = 0;
  std::uint8_t function = 0;
  std::uint8_t count = 0;  // the operand's low byte
};

inline Asked askedBy(comm::Framing framing, std::span<const std::uint8_t> request) {
  Bytes header;
  if (framing == comm::Framing::Rtu) {
    header.assign(request.begin(), request.begin() + std::min<std::size_t>(request.size(), 6));
  } else {
    for (std::size_t i = 1; i + 1 < request.size() && header.size() < 6; i += 2) {
      header.push_back(static_cast<std::uint8_t>(
          comm::hexPairToByte(static_cast<char>(request[i]), static_cast<char>(request[i + 1]))));
    }
  }
  header.resize(6, 0);
  return {header[0], header[1], header[5]};
}

// One answer from the input, as the frame bytes before they are cut into chunks.
//   kind 0: silence; 1: raw bytes (length, bytes); 2: a body of the input, framed;
//   3: a read reply of n words (n, words); 4: the request's echo; 5: an exception (code);
//   6: a read reply of as many words as asked, all one word (the word);
//   7: as 6 from another address (the address, the word).
inline Bytes answerFrom(FuzzInput& in, comm::Framing framing,
                        std::span<const std::uint8_t> request) {
  const Asked asked = askedBy(framing, request);
  auto readReply = [&](std::uint8_t address, const std::vector<std::uint16_t>& words) {
    Bytes body{address, asked.function, static_cast<std::uint8_t>(2 * words.size())};
    for (const std::uint16_t w : words) {
      body.push_back(static_cast<std::uint8_t>(w >> 8));
      body.push_back(static_cast<std::uint8_t>(w & 0xFF));
    }
    return framed(framing, body);
  };
  auto wordsOf = [&in](int count) {
    std::vector<std::uint16_t> words(static_cast<std::size_t>(count));
    for (auto& w : words) w = in.u16();
    return words;
  };
  switch (in.u8() % 8) {
    case 1:
      return in.bytes(in.u8());
    case 2:
      return framed(framing, in.bytes(in.u8()));
    case 3:
      return readReply(asked.address, wordsOf(in.u8() % 64));
    case 4:
      return Bytes(request.begin(), request.end());
    case 5:
      return framed(framing,
                    {asked.address, static_cast<std::uint8_t>(asked.function | 0x80), in.u8()});
    case 6:
      return readReply(asked.address, std::vector<std::uint16_t>(asked.count, in.u16()));
    case 7: {
      const std::uint8_t address = in.u8();
      return readReply(address, std::vector<std::uint16_t>(asked.count, in.u16()));
    }
    default:
      return {};
  }
}

// The answer cut into 1..4 chunks: each but the last takes a length, each a delay (ms after the
// one before it; the first after the request).
inline std::vector<comm::TimedBytes> chunksOf(FuzzInput& in, const Bytes& answer,
                                              std::int64_t nowMs) {
  std::vector<comm::TimedBytes> chunks;
  if (answer.empty()) return chunks;
  const int pieces = 1 + in.u8() % 4;
  std::size_t from = 0;
  std::int64_t at = nowMs;
  for (int p = 0; p < pieces && from < answer.size(); ++p) {
    at += in.u8();
    std::size_t to = answer.size();
    if (p + 1 < pieces) to = std::min(answer.size(), from + 1 + in.u8());
    chunks.push_back({at, Bytes(answer.begin() + static_cast<std::ptrdiff_t>(from),
                                answer.begin() + static_cast<std::ptrdiff_t>(to))});
    from = to;
  }
  return chunks;
}

// Without a framing of its own, the peer answers each request in the framing it came in.
class FuzzPeer : public comm::LinePeer {
 public:
  explicit FuzzPeer(FuzzInput& in, std::optional<comm::Framing> framing = std::nullopt)
      : m_in(in), m_framing(framing) {}

  std::vector<comm::TimedBytes> bytesFromMaster(std::span<const std::uint8_t> bytes,
                                                const comm::LineSettings& /*line*/,
                                                std::int64_t nowMs) override {
    if (m_in.empty()) return {};
    const bool ascii = bytes.size() == comm::kAsciiRequestLength && bytes[0] == ':';
    const comm::Framing framing =
        m_framing.value_or(ascii ? comm::Framing::Ascii : comm::Framing::Rtu);
    const Bytes answer = answerFrom(m_in, framing, bytes);
    return chunksOf(m_in, answer, nowMs);
  }

 private:
  FuzzInput& m_in;
  std::optional<comm::Framing> m_framing;
};

}  // namespace velkor::fuzz
