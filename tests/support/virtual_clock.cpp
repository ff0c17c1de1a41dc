/*
 * Keeps pending actions in a map keyed by (time, id). Because ids rise, events due at the same
 * millisecond run in the order they were scheduled. runNext alone moves time to an event and runs
 * it, and advanceTo and runUntilIdle loop on it.
 */
#include "support/virtual_clock.h"

#include <algorithm>
#include <limits>

namespace velkor::comm {

VirtualClock::EventId VirtualClock::schedule(std::int64_t atMs, std::function<void()> action) {
  const EventId id = m_nextId++;
  // A past time is clamped to now, so time never moves backwards.
  m_events.emplace(std::pair{std::max(atMs, m_now), id}, std::move(action));
  return id;
}

void VirtualClock::cancel(EventId id) {
  // The search is linear because the key leads with time; an unknown or already-run id does
  // nothing.
  for (auto it = m_events.begin(); it != m_events.end(); ++it) {
    if (it->first.second == id) {
      m_events.erase(it);
      return;
    }
  }
}

std::int64_t VirtualClock::nextEventMs() const {
  return m_events.empty() ? std::numeric_limits<std::int64_t>::max()
                          : m_events.begin()->first.first;
}

bool VirtualClock::runNext(std::int64_t limitMs) {
  if (m_events.empty() || m_events.begin()->first.first > limitMs) return false;
  // Extracted before running, so the action may schedule or cancel events freely.
  auto node = m_events.extract(m_events.begin());
  m_now = node.key().first;
  node.mapped()();
  return true;
}

void VirtualClock::advanceTo(std::int64_t atMs) {
  while (runNext(atMs)) {
  }
  m_now = std::max(m_now, atMs);
}

bool VirtualClock::runUntilIdle(std::int64_t limitMs) {
  while (runNext(limitMs)) {
  }
  return m_events.empty();
}

}  // namespace velkor::comm
