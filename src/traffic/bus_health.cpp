/*
 * Tallies transactions per controller address as counts and a per-millisecond histogram of round
 * trips, then turns the histogram into a median and a 95th percentile only when figures are read.
 * add updates one address's entry; figures copies each entry and fills in the percentiles.
 */
#include "traffic/bus_health.h"

#include <algorithm>

namespace velkor::traffic {

namespace {

// Nearest rank: the smallest round trip at or below which share of them lie.
int percentile(const std::vector<std::uint32_t>& counts, long total, int percent) {
  // The rank is the percent of total rounded up, at least 1: with 7 timed replies, 50 % gives rank
  // 4 and 95 % gives rank 7. The result is the first millisecond at which the running count
  // reaches the rank.
  const long rank = std::max<long>(1, (total * percent + 99) / 100);
  long seen = 0;
  for (std::size_t ms = 0; ms < counts.size(); ++ms) {
    seen += counts[ms];
    if (seen >= rank) return static_cast<int>(ms);
  }
  // Reached only if the counts add up to less than total.
  return static_cast<int>(counts.size()) - 1;
}

}  // namespace

double percentOf(long part, long whole) {
  return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

void HealthTally::add(const Transaction& t) {
  if (t.searchProbe || t.address == comm::kBroadcastAddress) return;
  // An address gets its entry on its first counted transaction.
  PerAddress& a = m_addresses[t.address];
  HealthFigures& f = a.figures;
  f.address = t.address;
  f.transactions += 1;
  if (t.answered()) f.answered += 1;
  switch (t.outcome) {
    case Outcome::Ok:
      break;
    case Outcome::Timeout:
      f.timeouts += 1;
      break;
    case Outcome::Checksum:
      f.checksumErrors += 1;
      break;
    case Outcome::Format:
      f.formatErrors += 1;
      break;
    case Outcome::Exception:
      f.exceptions += 1;
      f.exceptionsByCode[t.exceptionCode] += 1;
      break;
    case Outcome::ForeignAddress:
      f.foreignReplies += 1;
      f.lastForeignAddress = t.replyAddress;
      break;
    case Outcome::NotSent:
      f.notSent += 1;
      f.otherErrors += 1;
      break;
    case Outcome::UnexpectedFunction:
    case Outcome::WriteCompare:
      f.otherErrors += 1;
      break;
  }
  if (t.collided) f.collisions += 1;
  // Each failure overwrites the one before, so only the most recent is kept.
  if (t.outcome != Outcome::Ok) f.lastError = t;
  // Only a controller's own replies tell its round trip.
  if (t.answered() && t.roundTripMs >= 0) {
    // The histogram is made on the first timed reply, with 2001 steps for 0 to 2000 ms; a reply of
    // 3500 ms goes in the last step.
    if (a.roundTrips.empty()) a.roundTrips.assign(kMaxRoundTripMs + 1, 0);
    a.roundTrips[static_cast<std::size_t>(std::min(t.roundTripMs, kMaxRoundTripMs))] += 1;
    a.timed += 1;
  }
}

std::vector<HealthFigures> HealthTally::figures() const {
  std::vector<HealthFigures> out;
  out.reserve(m_addresses.size());
  for (const auto& [address, a] : m_addresses) {
    HealthFigures f = a.figures;
    // With no timed replies, median and percentile stay empty.
    if (a.timed > 0) {
      f.medianMs = percentile(a.roundTrips, a.timed, 50);
      f.p95Ms = percentile(a.roundTrips, a.timed, 95);
    }
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace velkor::traffic
