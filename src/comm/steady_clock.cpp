/*
 * Reads std::chrono::steady_clock as whole milliseconds, dropping finer parts.
 */
#include "comm/steady_clock.h"

#include <chrono>

namespace velkor::comm {

std::int64_t SteadyClock::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace velkor::comm
