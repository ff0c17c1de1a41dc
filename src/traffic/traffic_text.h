#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "traffic/bus_health.h"
#include "traffic/transaction.h"

namespace velkor::traffic {

// When a transaction's request left: the time of day ("14:03:07.125") when the calendar time is
// known, otherwise seconds since originMs ("12.345 s").
std::string timeText(const Transaction& t, std::int64_t originMs);

// The cells of one transaction as the traffic table and its files show them.
struct TransactionCells {
  std::string time, client, slot, address, request, function, reg, operand, sent, received, outcome,
      roundTrip;
};
TransactionCells cellsOf(const Transaction& t, std::int64_t originMs);
inline constexpr int kTransactionColumns = 12;
std::vector<std::string> transactionHeader();
std::vector<std::string> cellList(const TransactionCells& c);

// The bytes in hex as hexText() gives them, a new line after every `perLine` bytes.
std::string hexLines(std::span<const std::uint8_t> bytes, bool cut, std::size_t perLine);

// One line per transaction, columns apart by two spaces; and CSV with a header line and fields
// quoted where they need it.
std::string textLine(const Transaction& t, std::int64_t originMs);
std::string csvLine(const std::vector<std::string>& fields);

// The figures of one controller in plain words, one per line, the first "health address A:",
// the advice last when there is any.
std::vector<std::string> healthLines(const HealthFigures& f, std::int64_t originMs);

// The cells of one row of the health table.
inline constexpr int kHealthColumns = 12;
std::vector<std::string> healthHeader();
std::vector<std::string> healthCells(const HealthFigures& f, std::int64_t originMs);

// "9.8 %"
std::string percentText(double percent);

}  // namespace velkor::traffic
