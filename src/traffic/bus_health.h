#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "traffic/transaction.h"

namespace velkor::traffic {

// What the line says of one controller address.
struct HealthFigures {
  int address = 0;
  long transactions = 0;
  long answered = 0;  // well-formed replies of this controller (refusals among them)
  long timeouts = 0;
  long checksumErrors = 0;
  long formatErrors = 0;
  long exceptions = 0;
  std::map<int, long> exceptionsByCode;
  long notSent = 0;
  long otherErrors = 0;  // unexpected function, write compare, not sent
  long foreignReplies = 0;
  long collisions = 0;  // replies of two controllers at once
  int lastForeignAddress = 0;
  std::optional<int> medianMs;  // round trip of the replies; none when nothing came
  std::optional<int> p95Ms;
  // The last failure.
  std::optional<Transaction> lastError;

  // Transactions that brought bytes back, well-formed or not.
  long replies() const { return transactions - timeouts - notSent; }
};

// Percent of part in whole, 0 when whole is 0.
double percentOf(long part, long whole);

// Adds up transactions per controller address: counts, and the round trips in 1 ms steps (longer
// ones in the last step), so its memory stays the same however many it is given. Broadcasts and
// search probes are not a controller's health and are left out.
class HealthTally {
 public:
  static constexpr int kMaxRoundTripMs = 2000;

  void add(const Transaction& t);
  void clear() { m_addresses.clear(); }
  // By address, lowest first.
  std::vector<HealthFigures> figures() const;

 private:
  struct PerAddress {
    HealthFigures figures;
    std::vector<std::uint32_t> roundTrips;  // count per ms
    long timed = 0;
  };
  std::map<int, PerAddress> m_addresses;
};

}  // namespace velkor::traffic
