/*
 * Reads std::chrono::system_clock as whole milliseconds since the epoch, dropping finer parts.
 */
#include "comm/wall_clock.h"

#include <chrono>

namespace velkor::comm {

std::int64_t WallClock::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace velkor::comm
