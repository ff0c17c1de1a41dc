/*
 * Turns delivered bytes into request bodies. In ASCII, ":" starts a frame and LF ends it, and
 * decodeFrame checks it. In RTU, requests with a fixed-length function are taken once their 8
 * bytes verify; other requests wait for a silence longer than m_silenceMs, seen either on the next
 * feed or by flush, which the caller times with silenceDeadline. Bytes that fail to verify are
 * dropped one at a time.
 */
#include "sim/frame_assembler.h"

#include <algorithm>

namespace velkor::sim {

namespace {

// The longest frames either framing carries; anything longer is noise.
constexpr std::size_t kMaxAsciiFrame = 513;
constexpr std::size_t kMaxRtuFrame = 256;
constexpr std::size_t kFixedRequestLength = 8;

bool fixedLength(std::uint8_t function) {
  return function == comm::kReadHolding || function == comm::kWriteSingle ||
         function == comm::kVendorRead || function == comm::kVendorWrite;
}

}  // namespace

int rtuSilenceMs(int baudRate, int bitsPerCharacter) {
  // 3.5 characters of bitsPerCharacter bits each, rounded up to whole milliseconds.
  if (baudRate <= 0) return 2;
  // Ceiling of 3.5 character times in ms. At 9600 baud with 10 bits, 350000 / 96000 = 3.65, so 4
  // ms; at 38400 it is 1, raised to 2.
  const int ms = (35 * bitsPerCharacter * 1000 + 10 * baudRate - 1) / (10 * baudRate);
  return std::max(2, ms);
}

FrameAssembler::FrameAssembler(comm::Framing framing, int silenceMs)
    : m_framing(framing), m_silenceMs(silenceMs) {}

std::vector<Bytes> FrameAssembler::feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
  std::vector<Bytes> out;
  if (m_framing == comm::Framing::Ascii) {
    for (auto b : bytes) feedAscii(b, out);
    m_lastByteMs = nowMs;
    return out;
  }
  // A gap before this delivery ends the previous frame before the new bytes join the buffer.
  if (!m_buffer.empty() && nowMs - m_lastByteMs > m_silenceMs) {
    auto ended = flush(nowMs);
    out.insert(out.end(), ended.begin(), ended.end());
  }
  m_lastByteMs = nowMs;
  for (auto b : bytes) {
    m_buffer.push_back(b);
    // Scanning after each byte hands out a fixed-length request as soon as its eighth byte
    // arrives.
    scanRtu(out);
  }
  return out;
}

void FrameAssembler::feedAscii(std::uint8_t byte, std::vector<Bytes>& out) {
  // A ":" anywhere restarts the frame and discards what was collected.
  if (byte == ':') {
    m_buffer.assign(1, byte);
    m_collecting = true;
    return;
  }
  if (!m_collecting) return;
  m_buffer.push_back(byte);
  if (byte == '\n') {
    if (auto body = decodeFrame(m_framing, m_buffer)) out.push_back(std::move(*body));
    m_buffer.clear();
    m_collecting = false;
  } else if (m_buffer.size() > kMaxAsciiFrame) {
    m_buffer.clear();
    m_collecting = false;
  }
}

void FrameAssembler::scanRtu(std::vector<Bytes>& out) {
  while (m_buffer.size() >= 2) {
    if (fixedLength(m_buffer[1])) {
      if (m_buffer.size() < kFixedRequestLength) return;
      const std::span<const std::uint8_t> candidate(m_buffer.data(), kFixedRequestLength);
      if (auto body = decodeFrame(m_framing, candidate)) {
        out.push_back(std::move(*body));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + kFixedRequestLength);
      } else {
        // A failed check drops one byte and the scan repeats from the next offset.
        m_buffer.erase(m_buffer.begin());
      }
      continue;
    }
    // Unknown function: wait for the silence, unless a fixed-length request that verifies
    // shows up further on (then what came before it was garbage).
    for (std::size_t p = 1; p + kFixedRequestLength <= m_buffer.size(); ++p) {
      if (!fixedLength(m_buffer[p + 1])) continue;
      const std::span<const std::uint8_t> candidate(m_buffer.data() + p, kFixedRequestLength);
      if (decodeFrame(m_framing, candidate)) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(p));
        break;
      }
    }
    // After that erase the front may now be a fixed-length request.
    if (fixedLength(m_buffer[1])) continue;
    // Past 256 bytes without a frame, the front byte is dropped.
    if (m_buffer.size() > kMaxRtuFrame) {
      m_buffer.erase(m_buffer.begin());
      continue;
    }
    return;
  }
}

std::vector<Bytes> FrameAssembler::flush(std::int64_t nowMs) {
  std::vector<Bytes> out;
  if (m_framing != comm::Framing::Rtu || m_buffer.empty()) return out;
  // Nothing happens until the silence is exceeded, so an early call only returns empty.
  if (nowMs - m_lastByteMs <= m_silenceMs) return out;
  if (auto body = decodeFrame(m_framing, m_buffer)) out.push_back(std::move(*body));
  m_buffer.clear();
  return out;
}

std::int64_t FrameAssembler::silenceDeadline() const {
  if (m_framing != comm::Framing::Rtu || m_buffer.empty()) return -1;
  // Plus 1 because flush requires a gap strictly greater than m_silenceMs.
  return m_lastByteMs + m_silenceMs + 1;
}

}  // namespace velkor::sim
