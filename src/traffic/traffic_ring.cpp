/*
 * A fixed ring: push writes at m_next and wraps, size stops at capacity, and at counts from the
 * oldest slot, which is m_next once the ring is full.
 */
#include "traffic/traffic_ring.h"

namespace velkor::traffic {

TrafficRing::TrafficRing(std::size_t capacity) : m_records(capacity == 0 ? 1 : capacity) {}

void TrafficRing::push(const Transaction& t) {
  m_records[m_next] = t;
  m_next = m_next + 1 == m_records.size() ? 0 : m_next + 1;
  if (m_size < m_records.size()) ++m_size;
  ++m_total;
}

void TrafficRing::clear() {
  // m_total is kept, so it goes on rising across clears.
  m_next = 0;
  m_size = 0;
}

const Transaction& TrafficRing::at(std::size_t i) const {
  const std::size_t oldest = m_size < m_records.size() ? 0 : m_next;
  std::size_t index = oldest + i;
  if (index >= m_records.size()) index -= m_records.size();
  return m_records[index];
}

}  // namespace velkor::traffic
