#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "comm/line_settings.h"

namespace velkor::comm {

// Bytes that reach the master at a given time.
struct TimedBytes {
  std::int64_t atMs = 0;
  std::vector<std::uint8_t> bytes;
};

// The far end of a simulated line: what the controllers on it send back when the master writes.
class LinePeer {
 public:
  virtual ~LinePeer() = default;
  // Bytes the master wrote at nowMs with the given port settings. The answer is every chunk the
  // far end sends in return, each with the time it arrives, in time order (empty: silence).
  // A peer may keep partial frames until the rest arrives.
  virtual std::vector<TimedBytes> bytesFromMaster(std::span<const std::uint8_t> bytes,
                                                  const LineSettings& line, std::int64_t nowMs) = 0;
};

}  // namespace velkor::comm
