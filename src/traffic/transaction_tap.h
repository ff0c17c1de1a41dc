#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "comm/clock.h"
#include "comm/frame.h"
#include "comm/link_base.h"
#include "traffic/traffic_ring.h"
#include "traffic/transaction.h"

namespace velkor::traffic {

// One client's feed into the traffic ring. As the link's trace it keeps the bytes of the
// transaction under way; the client tells it what the request was for when it sends it (begin)
// and how it ended where it classifies the reply (ended), which puts one record in the ring.
class TransactionTap : public comm::LinkTrace {
 public:
  // clock: the link's; wall: the calendar clock for the records' time of day (none: not kept).
  TransactionTap(TrafficRing& ring, const comm::Clock& clock, Client client,
                 const comm::Clock* wall = nullptr);

  // Another trace that sees the same bytes (velkor-cli's hex lines).
  void setNext(comm::LinkTrace* next) { m_next = next; }
  TrafficRing& ring() { return m_ring; }

  // Before the request is handed to the link: its slot and poll kind or job name.
  void begin(int slot, int pollKind, std::string_view job, bool searchProbe = false);
  // The transaction of request ended so; replyFunction and exceptionCode for an exception reply.
  void ended(const comm::Request& request, Outcome outcome, std::uint8_t replyFunction = 0,
             std::uint8_t exceptionCode = 0);

  // comm::LinkTrace
  void sent(std::span<const std::uint8_t> bytes, std::int64_t atMs) override;
  void received(std::span<const std::uint8_t> bytes, std::int64_t atMs) override;

 private:
  TrafficRing& m_ring;
  const comm::Clock& m_clock;
  const comm::Clock* m_wall;
  comm::LinkTrace* m_next = nullptr;
  Transaction m_pending;
  bool m_wasSent = false;
  std::int64_t m_lastReceivedMs = 0;
};

}  // namespace velkor::traffic
