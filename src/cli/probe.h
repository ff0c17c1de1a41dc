#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/line_options.h"
#include "comm/clock.h"
#include "comm/comm_settings.h"
#include "comm/frame.h"
#include "comm/line_settings.h"
#include "comm/monitor_link.h"
#include "comm/serial_port.h"

namespace velkor::cli {

inline constexpr int kMaxReadCount = 8;

std::string probeUsage();

// The command line of `velkor-cli probe`, checked but with the line not yet resolved.
struct ProbeArguments : LineOptions {
  int address = 1;
  bool write = false;
  std::uint16_t reg = 0;
  int operand = 0;  // count (read) or value (write, low 16 bits sent)
  bool trace = false;
};

// args: everything after "probe".
std::variant<ProbeArguments, UsageError> parseProbeArguments(const std::vector<std::string>& args);

// "0x4700 = 250 (0x00FA)": the register, the word as a signed number, the word in hex.
std::string wordLine(std::uint16_t reg, std::uint16_t word);

struct ProbeOutcome {
  int exitCode = kExitFailed;
  std::vector<std::string> out;  // standard output lines
  std::vector<std::string> err;  // standard error lines
};

// One function 3 or 6 transaction under the monitor's link rules, as a single connected slot.
class ProbeTransaction : public comm::MonitorLinkListener {
 public:
  using Done = std::function<void(const ProbeOutcome&)>;

  ProbeTransaction(comm::SerialPort& port, const comm::Clock& clock, comm::Framing framing,
                   const ProbeArguments& args, Done done);

  // Opens the port and sends; done is called once, possibly from within this call.
  void start(const comm::LineSettings& line);
  void setTrace(comm::LinkTrace* trace) { m_link.setTrace(trace); }
  // Lines for the trace: warnings of the open, and one line per transaction.
  std::vector<std::string> traceNotes() const { return m_notes; }
  const comm::MonitorLink& link() const { return m_link; }
  // A bound for the whole transaction: a peer that keeps sending without ever ending a reply
  // re-arms the time-out for as long as it sends.
  int watchdogMs() const { return 4 * m_link.timeoutTicks() * comm::kTickMs + 5000; }
  // Ends the transaction as a time-out when the watchdog runs out.
  void abandon();

  void onReplyComplete() override;
  void onTimeout() override;
  void onBroadcastWaitEnded() override;
  void onPortLost(std::string_view message) override;

 private:
  void finish(ProbeOutcome outcome);
  std::string describeRequest() const;

  comm::MonitorLink m_link;
  const comm::Clock& m_clock;
  comm::Framing m_framing;
  ProbeArguments m_args;
  comm::Request m_request;
  comm::MonitorSendOptions m_options;
  Done m_done;
  bool m_finished = false;
  std::int64_t m_sentAtMs = 0;
  std::vector<std::string> m_notes;
  std::vector<std::string> m_lost;
};

}  // namespace velkor::cli
