#include "cli/probe.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "comm/link_timing.h"
#include "comm/messages.h"

namespace velkor::cli {

using comm::Framing;

std::string_view probeUsage() {
  return "usage: velkor-cli probe --port PATH|COMn\n"
         "         [--settings WORD | --baud B --data 7|8 --parity N|E|O --stop 1|2 "
         "--framing ascii|rtu]\n"
         "         --address A [--trace] read REGISTER COUNT\n"
         "       velkor-cli probe ... --address A write REGISTER VALUE\n"
         "  Numbers in decimal or 0x hex. COUNT is 1..8. Address 0 (broadcast) takes only write.\n"
         "  Without line flags the settings word of \"SETDT.$$$\" in the working folder is used;\n"
         "  line flags replace single settings of it.\n";
}

std::optional<long> parseNumber(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  const std::string s(text);
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const char* begin = s.c_str() + (hex ? 2 : 0);
  if (*begin == '+' || (hex && *begin == '-') || *begin == ' ') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(begin, &end, hex ? 16 : 10);
  if (end == begin || *end != '\0' || errno == ERANGE) return std::nullopt;
  return value;
}

namespace {

UsageError usage(std::string message) {
  return {std::move(message)};
}

std::optional<long> numberIn(std::string_view text, long low, long high) {
  auto value = parseNumber(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

}  // namespace

std::variant<ProbeArguments, UsageError> parseProbeArguments(const std::vector<std::string>& args) {
  ProbeArguments p;
  bool havePort = false;
  bool haveAddress = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--trace") {
      p.trace = true;
      continue;
    }
    if (!a.starts_with("--")) {
      rest.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) return usage(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--port") {
      if (v.empty()) return usage("--port needs a device path or COMn");
      p.port = v;
      havePort = true;
    } else if (a == "--settings") {
      auto n = numberIn(v, 0, 0xFFFF);
      if (!n) return usage("--settings takes a settings word 0..65535");
      p.settingsWord = static_cast<int>(*n);
    } else if (a == "--baud") {
      auto n = parseNumber(v);
      bool known = false;
      for (int b : comm::kBaudRates) known = known || (n && *n == b);
      if (!known) return usage("--baud takes 2400, 4800, 9600, 19200 or 38400");
      p.baud = static_cast<int>(*n);
    } else if (a == "--data") {
      if (v != "7" && v != "8") return usage("--data takes 7 or 8");
      p.dataBits = v == "7" ? 7 : 8;
    } else if (a == "--parity") {
      if (v == "N" || v == "n")
        p.parity = comm::Parity::None;
      else if (v == "E" || v == "e")
        p.parity = comm::Parity::Even;
      else if (v == "O" || v == "o")
        p.parity = comm::Parity::Odd;
      else
        return usage("--parity takes N, E or O");
    } else if (a == "--stop") {
      if (v != "1" && v != "2") return usage("--stop takes 1 or 2");
      p.stopBits = v == "1" ? 1 : 2;
    } else if (a == "--framing") {
      if (v == "ascii")
        p.framing = Framing::Ascii;
      else if (v == "rtu")
        p.framing = Framing::Rtu;
      else
        return usage("--framing takes ascii or rtu");
    } else if (a == "--address") {
      auto n = numberIn(v, 0, 255);
      if (!n) return usage("--address takes 0..255");
      p.address = static_cast<int>(*n);
      haveAddress = true;
    } else {
      return usage("unknown option " + a);
    }
  }
  if (!havePort) return usage("--port is required");
  if (!haveAddress) return usage("--address is required");
  if (rest.size() != 3 || (rest[0] != "read" && rest[0] != "write")) {
    return usage("expected: read REGISTER COUNT or write REGISTER VALUE");
  }
  p.write = rest[0] == "write";
  auto reg = numberIn(rest[1], 0, 0xFFFF);
  if (!reg) return usage("REGISTER takes 0..0xFFFF");
  p.reg = static_cast<std::uint16_t>(*reg);
  if (p.write) {
    auto value = numberIn(rest[2], -32768, 0xFFFF);
    if (!value) return usage("VALUE takes -32768..65535 or 0..0xFFFF");
    p.operand = static_cast<int>(*value);
  } else {
    auto count = numberIn(rest[2], 1, kMaxReadCount);
    if (!count) return usage("COUNT takes 1..8");
    p.operand = static_cast<int>(*count);
    if (p.address == comm::kBroadcastAddress)
      return usage("address 0 (broadcast) takes only write");
  }
  return p;
}

ResolvedLine resolveLine(const ProbeArguments& args, const std::filesystem::path& folder) {
  ResolvedLine r;
  if (args.settingsWord) {
    r.settings.word = *args.settingsWord;
    comm::decodeCommSettings(r.settings);
  } else {
    // No COM port matters here: --port names the device.
    r.fromFile = comm::loadCommSettings(r.settings, folder, comm::PortPresence{});
    r.defaulted = !r.fromFile;
  }
  auto& s = r.settings;
  if (args.baud) s.baudRate = *args.baud;
  if (args.dataBits) s.dataBits = *args.dataBits;
  if (args.stopBits) s.stopBits = *args.stopBits;
  if (args.parity) {
    s.parityIndex = *args.parity == comm::Parity::None   ? 0
                    : *args.parity == comm::Parity::Even ? 1
                                                         : 2;
  }
  if (args.framing) s.rtu = *args.framing == Framing::Rtu;
  return r;
}

std::string wordLine(std::uint16_t reg, std::uint16_t word) {
  char text[48];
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
  for (const auto& w : opened.warnings) m_notes.push_back("warning: " + w);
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
  const comm::ReplyCheck check = comm::checkReply(m_request, m_link.received());
  if (check.ok()) {
    outcome.exitCode = kExitOk;
    if (m_args.write) {
      outcome.out.push_back(wordLine(m_request.reg, m_request.operand));
    } else {
      for (std::size_t i = 0; i < check.words.size(); ++i) {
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

void ProbeTransaction::onBroadcastWaitEnded() {
  ProbeOutcome outcome;
  outcome.exitCode = kExitOk;
  outcome.out.push_back(wordLine(m_request.reg, m_request.operand) + " (broadcast, no reply)");
  finish(std::move(outcome));
}

void ProbeTransaction::abandon() {
  ProbeOutcome outcome;
  outcome.err.push_back("the reply never ended");
  outcome.err.push_back(std::string(comm::msg::ReceivedTimeout));
  finish(std::move(outcome));
}

void ProbeTransaction::onPortLost(std::string_view message) {
  m_lost.push_back("port lost: " + std::string(message));
}

void ProbeTransaction::finish(ProbeOutcome outcome) {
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
