/*
 * Turns a time source into hours, minutes, seconds and milliseconds: the computer's local
 * wall-clock time, or a clock's milliseconds folded into a single day.
 */
#include "recorder/time_of_day.h"

#include <chrono>
#include <ctime>

namespace velkor::recorder {

TimeOfDay LocalTimeOfDay::now() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms.count())};
}

TimeOfDay ClockTimeOfDay::now() const {
  constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
  // The second modulo keeps negative readings in range: -1 ms becomes 86 399 999, which reads as
  // 23:59:59.999.
  const std::int64_t ms = ((m_clock.nowMs() % kDayMs) + kDayMs) % kDayMs;
  return {static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60),
          static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000)};
}

}  // namespace velkor::recorder
