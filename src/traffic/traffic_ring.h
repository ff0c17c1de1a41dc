#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "traffic/transaction.h"

namespace velkor::traffic {

// The latest transactions of every client, oldest first. Its memory is taken once, when it is
// made: a full ring drops its oldest record for each new one, however long the program runs.
class TrafficRing {
 public:
  static constexpr std::size_t kDefaultCapacity = 4096;

  explicit TrafficRing(std::size_t capacity = kDefaultCapacity);

  void push(const Transaction& t);
  void clear();

  std::size_t capacity() const { return m_records.size(); }
  std::size_t size() const { return m_size; }
  // i = 0 is the oldest record kept.
  const Transaction& at(std::size_t i) const;
  const Transaction& newest() const { return at(m_size - 1); }
  // Records ever pushed: it moves with every push, so a reader sees whether anything is new.
  std::uint64_t total() const { return m_total; }
  // Bytes the ring holds at its bound.
  std::size_t memoryBytes() const { return capacity() * sizeof(Transaction); }

 private:
  std::vector<Transaction> m_records;
  std::size_t m_next = 0;  // where the next record goes
  std::size_t m_size = 0;
  std::uint64_t m_total = 0;
};

}  // namespace velkor::traffic
