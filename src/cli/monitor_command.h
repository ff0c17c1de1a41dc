#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/line_options.h"
#include "cli/tapped_line.h"
#include "comm/clock.h"
#include "comm/serial_port.h"
#include "monitor/monitor_engine.h"
#include "monitor/monitor_link_binding.h"
#include "monitor/monitor_screen.h"
#include "monitor/monitor_state.h"
#include "traffic/bus_health.h"
#include "traffic/traffic_ring.h"
#include "traffic/transaction_tap.h"

namespace velkor::cli {

// The command line of `velkor-cli monitor`.
struct MonitorArguments : LineOptions {
  std::vector<int> addresses;      // slots 0.. in order
  std::optional<int> select;       // slot to select; the first connected one otherwise
  std::optional<int> seconds;      // run time; until interrupted otherwise
  bool quiet = false;              // only the per-second lines
  bool health = false;             // bus health per controller at the end
  std::optional<int> healthEvery;  // and every N seconds
  bool trace = false;              // the bytes of each transaction in hex
};

std::string monitorUsage();
// args: everything after "monitor".
std::variant<MonitorArguments, UsageError> parseMonitorArguments(
    const std::vector<std::string>& args);

// The monitor engine without windows: it polls the given controllers as the monitor window
// would and prints one line per transaction and, once a second, one line per slot.
class MonitorRun {
 public:
  using Print = std::function<void(const std::string&)>;

  MonitorRun(comm::SerialPort& port, const comm::Clock& clock, const MonitorArguments& args,
             comm::Framing framing, Print print);
  ~MonitorRun();
  MonitorRun(const MonitorRun&) = delete;
  MonitorRun& operator=(const MonitorRun&) = delete;

  // Opens the port and connects the slots; false with a message when the port cannot be opened.
  bool start(const comm::LineSettings& line, std::string& error);
  // One line per connected slot with its PV and SV; with --health N the health blocks every N
  // seconds.
  void secondTick();
  // Told once when the port goes away, with what the port said; the run is over then.
  void setPortGone(std::function<void(const std::string&)> gone) { m_portGone = std::move(gone); }
  // The health blocks of the controllers polled so far.
  std::vector<std::string> healthLines();
  // Stops polling, closes the port and prints the totals.
  void finish();

  long transactions() const { return m_transactions; }
  long errors() const { return m_errors; }
  const monitor::MonitorState& state() const { return m_state; }
  // One line per slot, as secondTick prints them.
  std::vector<std::string> slotLines() const;

 private:
  class Observer;
  void transactionEnded();
  void requestSent();
  void tallyNewTraffic();

  const comm::Clock& m_clock;
  MonitorArguments m_args;
  comm::Framing m_framing;
  Print m_print;
  std::int64_t m_startMs = 0;
  long m_transactions = 0;
  long m_errors = 0;
  bool m_pending = false;      // a transaction's line is waiting for its outcome
  std::string m_pendingLine;   // what was asked
  std::string m_pendingError;  // why it failed, empty when it did not

  std::function<void(const std::string&)> m_portGone;
  bool m_gone = false;
  traffic::TrafficRing m_traffic;
  traffic::TransactionTap m_tap;
  traffic::HealthTally m_health;
  std::uint64_t m_tallied = 0;  // records of the ring in the tally
  long m_seconds = 0;

  monitor::MonitorState m_state;
  std::unique_ptr<Observer> m_observer;
  monitor::MonitorLinkBinding m_binding;
  std::unique_ptr<TappedLine> m_line;
  std::unique_ptr<monitor::MonitorEngine> m_engine;
};

}  // namespace velkor::cli
