#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>
#include <string_view>
#include <vector>

#include "comm/crc16.h"
#include "comm/frame.h"
#include "comm/hex_text.h"
#include "comm/line_peer.h"

namespace velkor::comm::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// A reply body as a controller frames it: RTU with its CRC, ASCII as hex text with LRC and CR LF.
inline Bytes framed(Framing framing, Bytes body) {
  if (framing == Framing::Rtu) {
    const auto crc = crc16(body);
    body.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    body.push_back(static_cast<std::uint8_t>(crc >> 8));
    return body;
  }
  unsigned sum = 0;
  for (auto b : body) sum += b;
  body.push_back(static_cast<std::uint8_t>((0x100 - (sum & 0xFF)) & 0xFF));
  Bytes out{':'};
  for (auto b : body) {
    const auto pair = byteToHex(b);
    out.insert(out.end(), pair.begin(), pair.end());
  }
  out.push_back('\r');
  out.push_back('\n');
  return out;
}

// Bytes [from, to) of a frame.
inline Bytes part(const Bytes& bytes, std::size_t from, std::size_t to) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(std::min(to, bytes.size())));
}

// A far end that answers each write with the next scripted chunks, timed from the write.
class ScriptedPeer : public LinePeer {
 public:
  struct Chunk {
    std::int64_t afterMs = 0;
    Bytes bytes;
  };

  // The answer to the next write (empty: silence).
  void answer(std::vector<Chunk> chunks) { m_answers.push_back(std::move(chunks)); }

  std::vector<TimedBytes> bytesFromMaster(std::span<const std::uint8_t> bytes,
                                          const LineSettings& line, std::int64_t nowMs) override {
    received.emplace_back(bytes.begin(), bytes.end());
    lastLine = line;
    std::vector<TimedBytes> out;
    if (m_answers.empty()) return out;
    for (auto& chunk : m_answers.front()) out.push_back({nowMs + chunk.afterMs, chunk.bytes});
    m_answers.pop_front();
    return out;
  }

  std::vector<Bytes> received;
  LineSettings lastLine;

 private:
  std::deque<std::vector<Chunk>> m_answers;
};

}  // namespace velkor::comm::testing
