#pragma once

#include "comm/clock.h"

namespace velkor::comm {

// Milliseconds since the Unix epoch by the system's calendar clock: time stamps people read.
// Elapsed time (the RTU pause) is measured with SteadyClock instead.
class WallClock : public Clock {
 public:
  std::int64_t nowMs() const override;
};

}  // namespace velkor::comm
