#pragma once

#include <cstdint>
#include <optional>

#include "monitor/poll_kind.h"

namespace velkor::monitor {

// One poll request: function, first register and register count.
struct PollRequest {
  std::uint8_t function = 3;
  std::uint16_t reg = 0;
  int count = 0;

  bool operator==(const PollRequest&) const = default;
};

// The request of a poll kind for a controller; empty where the table has a gap. modelCode is -1
// (or any code other than 0, 1, 2, 6) for controllers of an unknown family; securityLevel matters
// for model code 2 only.
std::optional<PollRequest> pollRequest(Kind kind, int modelCode, int securityLevel);

}  // namespace velkor::monitor
