#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "comm/frame.h"
#include "sim/wire.h"

namespace velkor::sim {

// Collects the bytes a controller hears into frames. Requests may arrive split over several
// deliveries. ASCII runs from ":" to LF; RTU requests of function 3, 6, 103 and 104 are 8 bytes,
// other functions end at a silence. Frames whose check fails are dropped, and an RTU stream that
// does not verify is searched one byte further on, so garbage before a request is skipped.
class FrameAssembler {
 public:
  FrameAssembler(comm::Framing framing, int silenceMs);

  comm::Framing framing() const { return m_framing; }

  // Bytes heard at nowMs; returns the bodies (address, function, data) of complete frames.
  std::vector<Bytes> feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs);

  // Ends an RTU frame of unknown length once the line has been silent long enough.
  std::vector<Bytes> flush(std::int64_t nowMs);

  // The time at which flush would end the frame being collected; -1 when nothing is pending.
  std::int64_t silenceDeadline() const;

  void reset() { m_buffer.clear(); }

 private:
  void feedAscii(std::uint8_t byte, std::vector<Bytes>& out);
  void scanRtu(std::vector<Bytes>& out);

  comm::Framing m_framing;
  int m_silenceMs;
  Bytes m_buffer;
  bool m_collecting = false;  // ASCII: a ":" was seen
  std::int64_t m_lastByteMs = 0;
};

// The silence that ends an RTU frame: 3.5 character times, at least 2 ms.
int rtuSilenceMs(int baudRate, int bitsPerCharacter);

}  // namespace velkor::sim
