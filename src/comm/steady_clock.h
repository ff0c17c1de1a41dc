#pragma once

#include "comm/clock.h"

namespace velkor::comm {

// Milliseconds of the system's monotonic clock: pauses measure elapsed time, which a wall-clock
// change must not stretch or cut.
class SteadyClock : public Clock {
 public:
  std::int64_t nowMs() const override;
};

}  // namespace velkor::comm
