/*
 * Implements `velkor-cli probe`. parseProbeArguments checks a single read (function 3) or write
 * (function 6), and ProbeTransaction builds that request once in its constructor, then opens the
 * port and sends it in start. Each ending path, whether reply, time-out, broadcast wait, failed
 * open or abandon, builds a ProbeOutcome and hands it to finish. finish acts only on its first
 * call: it closes the link, puts held port-lost messages first and adds a timing line to the trace
 * notes before calling done. wordLine formats every printed register word.
 */
#include "cli/probe.h"

#include <cstdio>

#include "comm/link_timing.h"
#include "comm/messages.h"

namespace velkor::cli {

using comm::Framing;

std::string probeUsage() {
  return "usage: velkor-cli probe --port PATH|COMn\n" + std::string(lineOptionsUsage()) +
         "         --address A [--trace] read REGISTER COUNT\n"
         "       velkor-cli probe ... --address A write REGISTER VALUE\n"
         "  Numbers in decimal or 0x hex. COUNT is 1..8. Address 0 (broadcast) takes only write.\n"
         "  Without line flags the settings word of \"SETDT.$$$\" in the working folder is used;\n"
         "  line flags replace single settings of it.\n";
}

namespace {

UsageError usage(std::string message) {
  return {std::move(message)};
}

}  // namespace

std::variant<ProbeArguments, UsageError> parseProbeArguments(const std::vector<std::string>& args) {
  ProbeArguments p;
  bool haveAddress = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --trace is the only option without a value; every other "--" word takes the next argument as
    // its value.
    if (a == "--trace") {
      p.trace = true;
      continue;
    }
    // Plain words are the operation and its two numbers, checked together after the loop.
    if (!a.starts_with("--")) {
      rest.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) return usage(a + " needs a value");
    const std::string& v = args[++i];
    // A non-empty text is an error for a line option; no value at all means the option is not a
    // line option, so the probe's own options are tried.
    if (auto taken = takeLineOption(a, v, p)) {
      if (!taken->empty()) return usage(*taken);
    } else if (a == "--address") {
      auto n = numberIn(v, 0, 255);
      if (!n) return usage("--address takes 0..255");
      p.address = static_cast<int>(*n);
      haveAddress = true;
    } else {
      return usage("unknown option " + a);
    }
  }
  if (p.port.empty()) return usage("--port is required");
  if (!haveAddress) return usage("--address is required");
  // Exactly three plain words are required, so a missing or extra number is rejected here.
  if (rest.size() != 3 || (rest[0] != "read" && rest[0] != "write")) {
    return usage("expected: read REGISTER COUNT or write REGISTER VALUE");
  }
  p.write = rest[0] == "write";
  auto reg = numberIn(rest[1], 0, 0xFFFF);
  if (!reg) return usage("REGISTER takes 0..0xFFFF");
  p.reg = static_cast<std::uint16_t>(*reg);
  if (p.write) {
    // Signed and unsigned forms both pass: -1 and 0xFFFF share the low 16 bits, which are what is
    // sent.
    auto value = numberIn(rest[2], -32768, 0xFFFF);
    if (!value) return usage("VALUE takes -32768..65535 or 0..0xFFFF");
    p.operand = static_cast<int>(*value);
  } else {
    auto count = numberIn(rest[2], 1, kMaxReadCount);
    if (!count) return usage("COUNT takes 1..8");
    p.operand = static_cast<int>(*count);
    // Only reads are refused at address 0; the write branch lets a broadcast through.
    if (p.address == comm::kBroadcastAddress)
      return usage("address 0 (broadcast) takes only write");
  }
  return p;
}

std::string wordLine(std::uint16_t reg, std::uint16_t word) {
  char text[48];
  // The word is shown as a signed 16-bit number and as unsigned hex: register 0x4700 with word
  // 0xFFFF gives "0x4700 = -1 (0xFFFF)".
  std::snprintf(text, sizeof text, "0x%04X = %d (0x%04X)", static_cast<unsigned>(reg),
                static_cast<int>(static_cast<std::int16_t>(word)), static_cast<unsigned>(word));
  return text;
}

ProbeTransaction::ProbeTransaction(comm::SerialPort& port, const comm::Clock& clock,
                                   Framing framing, const ProbeArguments& args, Done done)
    : m_link(port, clock, *this),
      m_clock(clock),
      m_framing(framing),
      m_args(args),
      m_done(std::move(done)) {
  // Address 0 marks both the request and the send options as broadcast, so the link ends with
  // onBroadcastWaitEnded rather than a reply.
  const bool broadcast = args.address == comm::kBroadcastAddress;
  m_request = comm::buildRequest(framing, static_cast<std::uint8_t>(args.address),
                                 args.write ? comm::kWriteSingle : comm::kReadHolding, args.reg,
                                 args.operand, broadcast);
  m_options.broadcast = broadcast;
  m_options.writePending = args.write;
  m_options.connectedCount = 1;
}

std::string ProbeTransaction::describeRequest() const {
  char text[96];
  if (m_args.write) {
    std::snprintf(text, sizeof text, "write 0x%04X = 0x%04X at address %d", m_args.reg,
                  static_cast<unsigned>(m_args.operand & 0xFFFF), m_args.address);
  } else {
    std::snprintf(text, sizeof text, "read 0x%04X count %d at address %d", m_args.reg,
                  m_args.operand, m_args.address);
  }
  return text;
}

void ProbeTransaction::start(const comm::LineSettings& line) {
  const comm::OpenResult opened = m_link.open(line);
  // Open warnings and the low-latency note are kept even when the open fails, so the trace still
  // shows them.
  for (const auto& w : opened.warnings) m_notes.push_back("warning: " + w);
  if (const auto lowLatency = m_link.port().lowLatency()) {
    m_notes.push_back(comm::lowLatencyNote(*lowLatency));
  }
  // A failed open ends the transaction inside start, before anything is sent.
  if (!opened.ok) {
    ProbeOutcome outcome;
    outcome.err.push_back("cannot open " + opened.error);
    finish(std::move(outcome));
    return;
  }
  m_sentAtMs = m_clock.nowMs();
  m_link.send(m_request, m_options);
}

void ProbeTransaction::onReplyComplete() {
  ProbeOutcome outcome;
  // checkReply compares the received bytes against the request; on success its words hold the
  // values read.
  const comm::ReplyCheck check = comm::checkReply(m_request, m_link.received());
  if (check.ok()) {
    outcome.exitCode = kExitOk;
    if (m_args.write) {
      // A write prints the requested register and value from the request, not words from the
      // reply.
      outcome.out.push_back(wordLine(m_request.reg, m_request.operand));
    } else {
      for (std::size_t i = 0; i < check.words.size(); ++i) {
        // Each word is labelled with its own register: reg 0x4700 with count 3 prints 0x4700,
        // 0x4701 and 0x4702.
        outcome.out.push_back(
            wordLine(static_cast<std::uint16_t>(m_request.reg + i), check.words[i]));
      }
    }
  } else {
    outcome.err.push_back(comm::replyErrorText(check));
  }
  finish(std::move(outcome));
}

void ProbeTransaction::onTimeout() {
  ProbeOutcome outcome;
  outcome.err.push_back(std::string(comm::msg::ReceivedTimeout));
  finish(std::move(outcome));
}

// A broadcast gets no reply, so the end of the wait counts as success and prints the value sent.
void ProbeTransaction::onBroadcastWaitEnded() {
  ProbeOutcome outcome;
  outcome.exitCode = kExitOk;
  outcome.out.push_back(wordLine(m_request.reg, m_request.operand) + " (broadcast, no reply)");
  finish(std::move(outcome));
}

// Ends like a time-out, with an extra line saying the reply never finished.
void ProbeTransaction::abandon() {
  ProbeOutcome outcome;
  outcome.err.push_back("the reply never ended");
  outcome.err.push_back(std::string(comm::msg::ReceivedTimeout));
  finish(std::move(outcome));
}

// A lost port does not end the transaction; the message is held and placed ahead of the outcome's
// error lines in finish.
void ProbeTransaction::onPortLost(std::string_view message) {
  m_lost.push_back("port lost: " + std::string(message));
}

void ProbeTransaction::finish(ProbeOutcome outcome) {
  // A second ending, such as a callback after abandon, is ignored, so done is called at most once.
  if (m_finished) return;
  m_finished = true;
  m_link.close();
  outcome.err.insert(outcome.err.begin(), m_lost.begin(), m_lost.end());
  const std::string result =
      outcome.exitCode == kExitOk ? "ok" : (outcome.err.empty() ? "failed" : outcome.err.back());
  m_notes.push_back(describeRequest() + ": " + result + " after " +
                    std::to_string(m_clock.nowMs() - m_sentAtMs) + " ms");
  if (m_done) m_done(outcome);
}

}  // namespace velkor::cli
