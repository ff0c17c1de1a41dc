#pragma once

#include <cstdint>

namespace velkor::comm {

// Wall clock in milliseconds: the real one in the program, a virtual one that tests advance.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t nowMs() const = 0;
};

}  // namespace velkor::comm
