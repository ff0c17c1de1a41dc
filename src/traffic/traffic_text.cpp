/*
 * Formats transactions and health figures as text. A transaction's cells become a padded log line
 * or CSV fields, with a header in the same column order; health figures become report lines or
 * table cells, followed by advice.
 */
#include "traffic/traffic_text.h"

#include <cstdio>
#include <ctime>

#include "traffic/health_advice.h"

namespace velkor::traffic {

namespace {

std::string hex4(int value) {
  char text[8];
  // The value is masked to 16 bits, so -1 prints as "0xFFFF".
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
  return text;
}

// Three refusals, one with code 2 and two with code 3, give "3 (code 2: 1, code 3: 2)", with codes
// in ascending order.
std::string exceptionsText(const HealthFigures& f) {
  if (f.exceptions == 0) return "0";
  std::string text = std::to_string(f.exceptions) + " (";
  bool first = true;
  for (const auto& [code, count] : f.exceptionsByCode) {
    if (!first) text += ", ";
    first = false;
    text += "code " + std::to_string(code) + ": " + std::to_string(count);
  }
  return text + ")";
}

std::string roundTripText(const HealthFigures& f) {
  // The percentile is read whenever a median exists; figures sets both together.
  if (!f.medianMs) return "no reply";
  return "median " + std::to_string(*f.medianMs) + " ms, 95th percentile " +
         std::to_string(*f.p95Ms) + " ms";
}

std::string lastErrorText(const HealthFigures& f, std::int64_t originMs) {
  if (!f.lastError) return "none";
  return timeText(*f.lastError, originMs) + " " + outcomeText(*f.lastError);
}

}  // namespace

std::string percentText(double percent) {
  char text[16];
  // One decimal place, so 12.345 gives "12.3 %".
  std::snprintf(text, sizeof text, "%.1f %%", percent);
  return text;
}

std::string timeText(const Transaction& t, std::int64_t originMs) {
  char text[32];
  // A nonzero wall time prints as local clock time; otherwise the time is seconds since originMs,
  // so atMs 12345 with origin 2000 gives "10.345 s".
  if (t.wallMs != 0) {
    const std::time_t seconds = static_cast<std::time_t>(t.wallMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(t.wallMs % 1000));
    return text;
  }
  const std::int64_t ms = t.atMs - originMs;
  std::snprintf(text, sizeof text, "%lld.%03lld s", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
  return text;
}

TransactionCells cellsOf(const Transaction& t, std::int64_t originMs) {
  TransactionCells c;
  c.time = timeText(t, originMs);
  c.client = std::string(clientName(t.client));
  c.slot = t.slot < 0 ? "" : std::to_string(t.slot);
  c.address = t.address == comm::kBroadcastAddress ? "all" : std::to_string(t.address);
  c.request = requestName(t);
  c.function = std::to_string(t.function);
  c.reg = hex4(t.reg);
  // A write's operand prints as a signed 16-bit value, so 65535 shows as "value -1"; a read shows
  // its count unsigned.
  c.operand = t.isWrite() ? "value " + std::to_string(static_cast<std::int16_t>(t.operand))
                          : "count " + std::to_string(t.operand);
  c.sent = hexText(t.sentBytes());
  c.received = hexText(t.receivedBytes(), t.receivedCut);
  c.outcome = outcomeText(t);
  // Negative round trips, like negative slots, give an empty cell.
  c.roundTrip = t.roundTripMs < 0 ? "" : std::to_string(t.roundTripMs);
  return c;
}

std::string hexLines(std::span<const std::uint8_t> bytes, bool cut, std::size_t perLine) {
  std::string text = hexText(bytes, cut);
  // Byte i starts at 3 * i; the space before it becomes the break. The cut mark stays on the
  // line of the last byte.
  if (perLine > 0)
    for (std::size_t i = perLine; i < bytes.size(); i += perLine) text[3 * i - 1] = '\n';
  return text;
}

// Same order as cellList: a column added to one must go in the other at the same place.
std::vector<std::string> transactionHeader() {
  return {"Time",     "Client",         "Slot",    "Address",       "Request", "Function",
          "Register", "Count or value", "Outcome", "Round trip ms", "Sent",    "Received"};
}

// The bytes last: they are the longest, and the outcome is what is read first.
std::vector<std::string> cellList(const TransactionCells& c) {
  return {c.time, c.client,  c.slot,    c.address,   c.request, c.function,
          c.reg,  c.operand, c.outcome, c.roundTrip, c.sent,    c.received};
}

std::string textLine(const Transaction& t, std::int64_t originMs) {
  const TransactionCells c = cellsOf(t, originMs);
  char head[200];
  // The padded head is cut off at 199 characters; an empty slot prints as "-".
  std::snprintf(head, sizeof head, "%-14s %-10s slot %-2s addr %-3s %-14s fn %3s %s %-11s ",
                c.time.c_str(), c.client.c_str(), c.slot.empty() ? "-" : c.slot.c_str(),
                c.address.c_str(), c.request.c_str(), c.function.c_str(), c.reg.c_str(),
                c.operand.c_str());
  std::string line = head;
  line += c.outcome;
  if (!c.roundTrip.empty()) line += "  " + c.roundTrip + " ms";
  line += "\n    TX " + c.sent;
  // The sent and received bytes follow on their own indented lines, with "-" when nothing came
  // back.
  line += "\n    RX " + (c.received.empty() ? std::string("-") : c.received);
  return line;
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& f = fields[i];
    // A field with a comma, quote or line break is quoted and its quotes are doubled, so a"b
    // becomes "a""b"; any other field is written as it is.
    if (f.find_first_of(",\"\r\n") == std::string::npos) {
      line += f;
      continue;
    }
    line += '"';
    for (char ch : f) {
      if (ch == '"') line += '"';
      line += ch;
    }
    line += '"';
  }
  return line;
}

std::vector<std::string> healthLines(const HealthFigures& f, std::int64_t originMs) {
  // Checksum and format shares are taken against replies, not transactions, since a time-out or
  // unsent request brought back no bytes to be wrong.
  const long replies = f.replies();
  std::vector<std::string> lines = {
      "health address " + std::to_string(f.address) + ":",
      "  transactions " + std::to_string(f.transactions),
      "  answered " + percentText(percentOf(f.answered, f.transactions)),
      "  time-outs " + std::to_string(f.timeouts) + " (" +
          percentText(percentOf(f.timeouts, f.transactions)) + ")",
      "  checksum errors " + percentText(percentOf(f.checksumErrors, replies)),
      "  format errors " + percentText(percentOf(f.formatErrors, replies)),
      "  exceptions " + exceptionsText(f),
      "  foreign-address replies " + std::to_string(f.foreignReplies),
      "  replies of two at once " + std::to_string(f.collisions),
      "  round trip " + roundTripText(f),
      "  last error " + lastErrorText(f, originMs),
  };
  const std::string advice = adviceFor(f);
  // An advice line is added only when adviceFor returns text.
  if (!advice.empty()) lines.push_back("  advice: " + advice);
  return lines;
}

std::vector<std::string> healthHeader() {
  return {"Address",         "Transactions",       "Answered",   "Time-outs",
          "Checksum errors", "Format errors",      "Exceptions", "Foreign replies",
          "Median ms",       "95th percentile ms", "Last error", "Advice"};
}

std::vector<std::string> healthCells(const HealthFigures& f, std::int64_t originMs) {
  const long replies = f.replies();
  // Twelve cells in healthHeader's order; the percentile cell and the advice cell are empty when
  // there is no value or no advice.
  return {std::to_string(f.address),
          std::to_string(f.transactions),
          percentText(percentOf(f.answered, f.transactions)),
          std::to_string(f.timeouts),
          percentText(percentOf(f.checksumErrors, replies)),
          percentText(percentOf(f.formatErrors, replies)),
          exceptionsText(f),
          std::to_string(f.foreignReplies),
          f.medianMs ? std::to_string(*f.medianMs) : "no reply",
          f.p95Ms ? std::to_string(*f.p95Ms) : "",
          lastErrorText(f, originMs),
          adviceFor(f)};
}

}  // namespace velkor::traffic
