/*
 * Builds one Transaction per request in m_pending and pushes it into the ring when the client
 * reports the end. begin() records what the request is for, sent() and received() record the frame
 * and reply bytes and pass them on to m_next, and ended() adds the request fields and outcome,
 * derives round trip, collision and reply address, then pushes. m_wasSent links the calls: sent()
 * sets it, begin() and ended() clear it, so bytes outside a sent request are not kept.
 */
#include "traffic/transaction_tap.h"

#include <algorithm>

namespace velkor::traffic {

TransactionTap::TransactionTap(TrafficRing& ring, const comm::Clock& clock, Client client,
                               const comm::Clock* wall)
    : m_ring(ring), m_clock(clock), m_wall(wall) {
  m_pending.client = client;
}

void TransactionTap::begin(int slot, int pollKind, std::string_view job, bool searchProbe) {
  m_pending.slot = static_cast<std::int8_t>(slot);
  m_pending.pollKind = static_cast<std::int8_t>(pollKind);
  m_pending.searchProbe = searchProbe;
  // Longer names are cut to kMaxJobName characters, leaving the last cell for the NUL.
  const std::size_t n = std::min(job.size(), Transaction::kMaxJobName);
  std::copy_n(job.data(), n, m_pending.job.data());
  m_pending.job[n] = '\0';
  m_pending.sentLength = 0;
  m_pending.receivedLength = 0;
  m_pending.receivedCut = false;
  m_wasSent = false;
}

void TransactionTap::sent(std::span<const std::uint8_t> bytes, std::int64_t atMs) {
  // A frame longer than kMaxSent is cut here, while the next trace still gets every byte.
  const std::size_t n = std::min(bytes.size(), Transaction::kMaxSent);
  std::copy_n(bytes.begin(), n, m_pending.sent.begin());
  m_pending.sentLength = static_cast<std::uint8_t>(n);
  // What came before the request is no part of its reply.
  m_pending.receivedLength = 0;
  m_pending.receivedCut = false;
  m_pending.atMs = atMs;
  m_pending.wallMs = m_wall ? m_wall->nowMs() : 0;
  m_wasSent = true;
  if (m_next) m_next->sent(bytes, atMs);
}

void TransactionTap::received(std::span<const std::uint8_t> bytes, std::int64_t atMs) {
  if (m_wasSent) {
    // Reply bytes add up across calls until the buffer is full; the rest is dropped and marked
    // cut. Only non-empty chunks move the last-byte time.
    const std::size_t room = Transaction::kMaxReceived - m_pending.receivedLength;
    const std::size_t n = std::min(bytes.size(), room);
    std::copy_n(bytes.begin(), n, m_pending.received.begin() + m_pending.receivedLength);
    m_pending.receivedLength = static_cast<std::uint8_t>(m_pending.receivedLength + n);
    if (n < bytes.size()) m_pending.receivedCut = true;
    if (!bytes.empty()) m_lastReceivedMs = atMs;
  }
  if (m_next) m_next->received(bytes, atMs);
}

void TransactionTap::ended(const comm::Request& request, Outcome outcome,
                           std::uint8_t replyFunction, std::uint8_t exceptionCode) {
  Transaction& t = m_pending;
  t.address = request.address;
  t.function = request.function;
  t.reg = request.reg;
  t.operand = request.operand;
  t.outcome = outcome;
  t.replyFunction = replyFunction;
  t.exceptionCode = exceptionCode;
  t.replyAddress = 0;
  if (!m_wasSent) {
    // Nothing went out: the record has the time it was refused.
    t.atMs = m_clock.nowMs();
    t.wallMs = m_wall ? m_wall->nowMs() : 0;
    t.sentLength = 0;
    t.receivedLength = 0;
  }
  const bool anyReply = m_wasSent && t.receivedLength > 0;
  // Sent at 1000 ms with the last byte at 1042 ms gives 42; a timeout or no reply bytes gives -1,
  // and a negative gap is clamped to 0.
  t.roundTripMs =
      anyReply && outcome != Outcome::Timeout
          ? static_cast<std::int32_t>(std::max<std::int64_t>(0, m_lastReceivedMs - t.atMs))
          : -1;
  // Frames of two controllers mixed never pass the check: only failed replies are looked at.
  t.collided = outcome != Outcome::Ok && request.framing == comm::Framing::Ascii &&
               std::count(t.received.begin(), t.received.begin() + t.receivedLength, ':') > 1;
  // The address is read from the bytes kept; an unreadable one is stored as 0.
  if (outcome == Outcome::ForeignAddress) {
    const int from = replyAddressOf(request.framing, t.receivedBytes());
    t.replyAddress = static_cast<std::uint8_t>(from < 0 ? 0 : from);
  }
  m_ring.push(t);
  // Cleared so that late bytes are not added to the next record before its sent().
  m_wasSent = false;
}

}  // namespace velkor::traffic
