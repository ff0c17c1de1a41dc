#pragma once

#include "comm/clock.h"
#include "comm/dialogs.h"
#include "traffic/traffic_ring.h"
#include "traffic/traffic_view.h"
#include "traffic/transaction_tap.h"

namespace velkor::app {

// The program's one traffic ring, the three clients' taps into it and the traffic window's
// rules. Made before the clients and gone after them.
class LineTraffic {
 public:
  // clock: the links' clock; wall: the calendar clock for the time of day (none: seconds since
  // the first transaction).
  LineTraffic(const comm::Clock& clock, const comm::Clock* wall, comm::Dialogs& dialogs)
      : m_monitor(m_ring, clock, traffic::Client::Monitor, wall),
        m_recorder(m_ring, clock, traffic::Client::Recorder, wall),
        m_portSetup(m_ring, clock, traffic::Client::PortSetup, wall),
        m_view(m_ring, dialogs) {}

  traffic::TrafficRing& ring() { return m_ring; }
  traffic::TransactionTap& monitor() { return m_monitor; }
  traffic::TransactionTap& recorder() { return m_recorder; }
  traffic::TransactionTap& portSetup() { return m_portSetup; }
  traffic::TrafficView& view() { return m_view; }

 private:
  traffic::TrafficRing m_ring;
  traffic::TransactionTap m_monitor;
  traffic::TransactionTap m_recorder;
  traffic::TransactionTap m_portSetup;
  traffic::TrafficView m_view;
};

}  // namespace velkor::app
