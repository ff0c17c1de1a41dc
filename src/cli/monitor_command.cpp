/*
 * Parses the `monitor` command line and runs the monitor engine without windows, printing its
 * polling as text. The constructor wires the objects together in a fixed order: the traffic ring
 * and its tap, the observer, the link binding, a TappedLine over the binding, then the engine over
 * the state. A transaction's line is built when its request goes out and printed when the next
 * request is sent, when the observer reports resting, or as "stopped" in finish. The fields
 * m_pending, m_pendingLine and m_pendingError carry each transaction between these calls.
 * secondTick prints the slot lines and feeds new ring records to the health tally; finish stops
 * the engine and prints the totals.
 */
#include "cli/monitor_command.h"

#include <cstdio>

#include "monitor/slot_display.h"
#include "traffic/traffic_text.h"

namespace velkor::cli {

std::string monitorUsage() {
  // The line-option block comes from lineOptionsUsage, so the options shared with the other
  // commands are described in one place.
  return "usage: velkor-cli monitor --port PATH|COMn\n" + std::string(lineOptionsUsage()) +
         "         --address A[,B[,C[,D]]] [--select SLOT] [--seconds N] [--quiet]\n"
         "         [--health [N]] [--trace]\n"
         "  Polls up to four controllers (addresses 1..247, slots 0..3 in order) as the monitor\n"
         "  window does. One line per transaction: elapsed ms, slot, poll kind or job, function,\n"
         "  register, count or value, then ok or the error text; once a second one line per slot\n"
         "  with PV and SV. --quiet prints only the per-second lines. Ends after N seconds or at\n"
         "  Ctrl-C with the totals. --health prints each controller's line health and advice at\n"
         "  the end (one block per controller, \"health address A:\"), and every N seconds with\n"
         "  --health N; --trace adds the bytes sent and received in hex under each transaction.\n";
}

// Flags take no value. Every other option consumes the next argument. Parsing stops at the first
// refusal.
std::variant<MonitorArguments, UsageError> parseMonitorArguments(
    const std::vector<std::string>& args) {
  MonitorArguments m;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--quiet") {
      m.quiet = true;
      continue;
    }
    if (a == "--trace") {
      m.trace = true;
      continue;
    }
    if (a == "--health") {
      m.health = true;
      // An interval may follow; an option or nothing means at the end only.
      if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
        // The ++i consumes the interval. "--health 30" sets healthEvery to 30, while "--health
        // --quiet" leaves it empty and parses --quiet next.
        auto n = numberIn(args[++i], 1, 86'400);
        if (!n) return UsageError{"--health takes a whole number of seconds 1..86400"};
        m.healthEvery = static_cast<int>(*n);
      }
      continue;
    }
    if (!a.starts_with("--")) return UsageError{"unexpected argument " + a};
    // Past the three flags, every option needs a value, so an option in last place is refused
    // here.
    if (i + 1 >= args.size()) return UsageError{a + " needs a value"};
    const std::string& v = args[++i];
    // takeLineOption returns nothing for an option it does not know, an empty string when it took
    // the option, and the refusal text otherwise.
    if (auto taken = takeLineOption(a, v, m)) {
      if (!taken->empty()) return UsageError{*taken};
    } else if (a == "--address") {
      // Clearing first means a repeated --address replaces the earlier list instead of adding to
      // it.
      m.addresses.clear();
      std::size_t from = 0;
      // For "1,2,5", the parts are "1" (comma at 1), "2" (comma at 3), then "5", where no comma is
      // found and the loop breaks. Each part must be a number from 1 to 247.
      while (from <= v.size()) {
        const std::size_t comma = v.find(',', from);
        const std::string part =
            v.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        auto n = numberIn(part, 1, 247);
        if (!n) return UsageError{"--address takes up to four addresses 1..247, e.g. 1,2,5"};
        m.addresses.push_back(static_cast<int>(*n));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      // The count is checked only after every part is parsed, so "1,2,3,4,5" is refused here
      // rather than inside the loop.
      if (m.addresses.size() > monitor::kSlotCount) {
        return UsageError{"--address takes at most four addresses"};
      }
    } else if (a == "--select") {
      auto n = numberIn(v, 0, monitor::kSlotCount - 1);
      if (!n) return UsageError{"--select takes a slot 0..3"};
      m.select = static_cast<int>(*n);
    } else if (a == "--seconds") {
      auto n = numberIn(v, 1, 10'000'000);
      if (!n) return UsageError{"--seconds takes a whole number of seconds"};
      m.seconds = static_cast<int>(*n);
    } else {
      return UsageError{"unknown option " + a};
    }
  }
  if (m.port.empty()) return UsageError{"--port is required"};
  if (m.addresses.empty()) return UsageError{"--address is required"};
  // Slots are filled in the order the addresses are given. With "--address 1,2", slot 2 has no
  // address, so "--select 2" is refused.
  if (m.select && *m.select >= static_cast<int>(m.addresses.size())) {
    return UsageError{"--select names a slot without an address"};
  }
  return m;
}

// Tells the run about every failure shown. No window's controls are worked out: the lines read
// the engine's decoded slot records.
class MonitorRun::Observer : public monitor::MonitorObserver {
 public:
  // Turns engine notifications into run state: error texts are held for the current transaction's
  // line, and the start of resting ends the pending line.
  explicit Observer(MonitorRun& run) : m_run(run) {}
  // Only the latest text is kept. requestSent clears it, and transactionEnded counts it as an
  // error and prints it.
  void errorMessage(std::string_view text) override { m_run.m_pendingError = std::string(text); }
  void restingChanged(bool resting) override {
    if (!resting) return;
    // Nothing follows the foreign reply: end its line now and say why the trace stops.
    m_run.transactionEnded();
    m_run.m_print(std::string(monitor::kRestingHint));
  }

 private:
  MonitorRun& m_run;
};

MonitorRun::MonitorRun(comm::SerialPort& port, const comm::Clock& clock,
                       const MonitorArguments& args, comm::Framing framing, Print print)
    : m_clock(clock),
      m_args(args),
      m_framing(framing),
      m_print(std::move(print)),
      m_tap(m_traffic, clock, traffic::Client::Monitor),
      m_observer(std::make_unique<Observer>(*this)),
      m_binding(port, clock) {
  // The state is reset before the engine is built over it.
  monitor::ResetMonitor(m_state);
  // The link's trace goes to the tap, which is what fills m_traffic with the bytes that --trace
  // and --health read.
  m_binding.link().setTrace(&m_tap);
  m_binding.setPortLostListener([this](std::string_view message) {
    // A vanished port is said once; what the engine does with the dead line after it is not.
    if (m_gone) return;
    // m_gone is set before the callback runs, so a repeated report stays silent even if it arrives
    // from inside the callback.
    m_gone = true;
    if (m_portGone) m_portGone(std::string(message));
  });
  // Each request sent ends the line of the transaction before it.
  m_line = std::make_unique<TappedLine>(m_binding, TappedLine::Tap{[this] {
                                                                     transactionEnded();
                                                                     return true;
                                                                   },
                                                                   [this] { requestSent(); }});
  m_engine = std::make_unique<monitor::MonitorEngine>(m_state, *m_line, *m_observer);
  m_engine->setTraffic(&m_tap);
  // The engine is handed to the binding only after it exists.
  m_binding.setEngine(m_engine.get());
}

MonitorRun::~MonitorRun() {
  // m_engine is declared after m_binding, so it is destroyed first. Clearing the binding's pointer
  // first keeps the binding from holding an engine that is gone.
  m_binding.setEngine(nullptr);
  m_engine->stop();
}

bool MonitorRun::start(const comm::LineSettings& line, std::string& error) {
  m_binding.setLine({line, m_framing});
  m_startMs = m_clock.nowMs();
  // Slots without a given address are filled with 1, which is a valid address, so the engine
  // always receives four entries.
  std::array<int, monitor::kSlotCount> addresses{1, 1, 1, 1};
  for (std::size_t i = 0; i < m_args.addresses.size(); ++i) addresses[i] = m_args.addresses[i];
  for (std::size_t i = 0; i < m_args.addresses.size(); ++i) {
    // Each given slot is toggled on in turn, with the whole address array passed every time.
    m_engine->toggleSlot(static_cast<int>(i), addresses);
    // A connected count of zero after a toggle is taken to mean the port did not open, and the
    // binding's last error is handed back.
    if (m_state.ConnectedCount == 0) {
      error = m_binding.lastError();
      return false;
    }
  }
  // Warnings are printed once all slots are connected, before any selection is made.
  for (const auto& warning : m_binding.openWarnings()) m_print("warning: " + warning);
  if (m_args.select) m_engine->selectSlot(*m_args.select);
  return true;
}

void MonitorRun::requestSent() {
  // The error is cleared first so that a failure reported for the previous transaction is not
  // charged to this one.
  m_pendingError.clear();
  m_pending = true;
  ++m_transactions;
  // Transactions are counted even with --quiet, so the totals printed by finish stay correct.
  if (m_args.quiet) return;  // the line would not be printed
  const comm::Request& r = m_engine->lastRequest();
  const std::string job = m_engine->inFlightName();
  // A write shows its operand as a signed 16-bit value, so an operand of 0xFFFF prints as "value
  // -1". Reads show the count unchanged.
  const bool write = r.function == comm::kWriteSingle;
  char text[160];
  std::snprintf(text, sizeof text, "%8lld ms  slot %d  %-9s fn %3d  0x%04X  %s %d",
                static_cast<long long>(m_clock.nowMs() - m_startMs), m_engine->requestSlot(),
                job.c_str(), r.function, r.reg, write ? "value" : "count",
                write ? static_cast<int>(static_cast<std::int16_t>(r.operand)) : r.operand);
  m_pendingLine = text;
}

void MonitorRun::transactionEnded() {
  // The guard lets the next request, the resting notice and finish all call this without printing
  // one transaction twice.
  if (!m_pending) return;
  m_pending = false;
  // Errors are counted before the quiet check, so --quiet still reports them in the totals.
  if (!m_pendingError.empty()) ++m_errors;
  if (m_args.quiet) return;
  m_print(m_pendingLine + "  " + (m_pendingError.empty() ? "ok" : m_pendingError));
  // The engine records a transaction where it classifies the reply, before this line is made.
  if (m_args.trace && m_traffic.size() > 0) {
    const traffic::Transaction& t = m_traffic.newest();
    m_print("    TX " + traffic::hexText(t.sentBytes()));
    // With nothing received, "-" is printed. Otherwise the received bytes are printed along with
    // receivedCut.
    std::string rx = t.receivedLength > 0 ? traffic::hexText(t.receivedBytes(), t.receivedCut)
                                          : std::string("-");
    // A negative round trip means no time is known, and none is shown.
    if (t.roundTripMs >= 0) rx += "  (+" + std::to_string(t.roundTripMs) + " ms)";
    m_print("    RX " + rx);
  }
}

void MonitorRun::tallyNewTraffic() {
  // Called every second: far fewer transactions than the ring holds go by meanwhile.
  const std::uint64_t fresh = m_traffic.total() - m_tallied;
  // Records overwritten before they were tallied are skipped. For example, with a total of 130,
  // 100 already tallied and a ring of 128, n is 30 and indexes 98 to 127 are added.
  const std::size_t n = std::min<std::uint64_t>(fresh, m_traffic.size());
  for (std::size_t i = m_traffic.size() - n; i < m_traffic.size(); ++i)
    m_health.add(m_traffic.at(i));
  m_tallied = m_traffic.total();
}

std::vector<std::string> MonitorRun::healthLines() {
  // Tallying first means the blocks include the traffic up to this call.
  tallyNewTraffic();
  std::vector<std::string> lines;
  for (const traffic::HealthFigures& f : m_health.figures()) {
    for (std::string& line : traffic::healthLines(f, m_startMs)) lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> MonitorRun::slotLines() const {
  std::vector<std::string> lines;
  for (int slot = 0; slot < monitor::kSlotCount; ++slot) {
    const monitor::Slot& s = m_state.Slots[slot];
    // Slots that are not connected print nothing, so with two addresses at most two lines appear.
    if (!s.Connected) continue;
    const monitor::SlotDisplay& d = s;
    // A negative model code prints as "?".
    const int model = s.modelCode();
    const std::string pv = monitor::pvReadingText(d);
    const std::string sv = monitor::FormatReading(d.SvRaw, d.DecimalCode);
    char text[160];
    std::snprintf(text, sizeof text, "slot %d  address %3d  model %s  PV %s  SV %s  errors %d",
                  slot, s.Address, model < 0 ? "?" : std::to_string(model).c_str(), pv.c_str(),
                  sv.c_str(), s.ErrorCount);
    lines.push_back(text);
  }
  return lines;
}

void MonitorRun::secondTick() {
  for (const auto& line : slotLines()) m_print(line);
  // Tallying every second, even without --health, keeps the fresh records fewer than the ring
  // holds, as tallyNewTraffic relies on.
  tallyNewTraffic();
  ++m_seconds;
  // With --health 30, the blocks are printed on the 30th, 60th and later ticks.
  if (m_args.healthEvery && m_seconds % *m_args.healthEvery == 0) {
    for (const auto& line : healthLines()) m_print(line);
  }
}

void MonitorRun::finish() {
  // The transaction in flight is not waited for: it is left out of the totals.
  if (m_pending) {
    m_pending = false;
    --m_transactions;
    if (!m_args.quiet) m_print(m_pendingLine + "  stopped");
  }
  // The engine is stopped only after the unfinished line is dealt with, so its outcome cannot
  // arrive and print it a second time.
  m_engine->stop();
  if (m_args.health) {
    for (const auto& line : healthLines()) m_print(line);
  }
  // The rate uses the time since start: 120 transactions over 60.0 s prints 2.0. A zero elapsed
  // time prints 0.0 instead of dividing.
  const double seconds = static_cast<double>(m_clock.nowMs() - m_startMs) / 1000.0;
  char text[160];
  std::snprintf(text, sizeof text, "transactions %ld, errors %ld, %.1f transactions per second",
                m_transactions, m_errors,
                seconds > 0 ? static_cast<double>(m_transactions) / seconds : 0.0);
  m_print(text);
}

}  // namespace velkor::cli
