#pragma once

#include "comm/clock.h"
#include "recorder/sample.h"

namespace velkor::recorder {

// Where a sample's time comes from.
class TimeOfDaySource {
 public:
  virtual ~TimeOfDaySource() = default;
  virtual TimeOfDay now() const = 0;
};

// The computer's local time.
class LocalTimeOfDay : public TimeOfDaySource {
 public:
  TimeOfDay now() const override;
};

// The time of day of a clock's milliseconds taken as counted from midnight: virtual time in
// tests and benchmarks, where the time zone must not matter.
class ClockTimeOfDay : public TimeOfDaySource {
 public:
  explicit ClockTimeOfDay(const comm::Clock& clock) : m_clock(clock) {}
  TimeOfDay now() const override;

 private:
  const comm::Clock& m_clock;
};

}  // namespace velkor::recorder
