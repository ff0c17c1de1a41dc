#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "comm/clock.h"

namespace velkor::comm {

// Time that only moves when a test moves it, with the events due on it: byte arrivals and timer
// expiries of simulated ports. Events run in time order, and in the order they were scheduled when
// due at the same millisecond.
class VirtualClock : public Clock {
 public:
  using EventId = std::uint64_t;

  explicit VirtualClock(std::int64_t startMs = 0) : m_now(startMs) {}

  std::int64_t nowMs() const override { return m_now; }

  // An event due before now runs at now.
  EventId schedule(std::int64_t atMs, std::function<void()> action);
  void cancel(EventId id);

  // Runs every event due up to atMs (events scheduled meanwhile included), then sets the time.
  void advanceTo(std::int64_t atMs);
  void advanceBy(std::int64_t ms) { advanceTo(m_now + ms); }
  // Runs events until none is left or the next one lies beyond limitMs; returns true when idle.
  bool runUntilIdle(std::int64_t limitMs);
  // Runs the next due event, moving the time to it; false when none is due by limitMs.
  bool runNext(std::int64_t limitMs);

  bool idle() const { return m_events.empty(); }
  std::int64_t nextEventMs() const;

 private:
  // Key: (time, sequence), so equal times keep their scheduling order.
  std::map<std::pair<std::int64_t, EventId>, std::function<void()>> m_events;
  std::int64_t m_now = 0;
  EventId m_nextId = 1;
};

}  // namespace velkor::comm
