/*
 * Parses the set-protocol command line and runs a protocol change with no windows, printing each
 * text the change reports. parseSetProtocolArguments lets the shared line options claim their
 * flags first, then reads the two addresses and the target settings, which deviceLineOf turns from
 * text into a DeviceLine. SetProtocolRun owns a ProtocolChange that reports back to it as
 * observer: start records whether syncing was asked, prints the opening message and starts the
 * change, and ended prints the closing texts and hands the exit code to Done.
 */
#include "cli/set_protocol_command.h"

#include <sstream>

#include "comm/messages.h"

namespace velkor::cli {

std::string setProtocolUsage() {
  return "usage: velkor-cli set-protocol --port PATH|COMn\n" + std::string(lineOptionsUsage()) +
         "         --address A --to-address B --to-settings BAUD,DATA,PARITY,STOP,ASCII|RTU "
         "[--sync]\n"
         "  Changes the address and line settings of the controller at address A, which talks\n"
         "  at the line options' settings, to address B and the settings given (e.g.\n"
         "  19200,8,N,1,RTU); --sync then has it hand them on to the devices after it. Prints\n"
         "  what the dialog would show and exits 0 only when the controller echoed the change\n"
         "  and answers at its new address and settings.\n";
}

// The text must split into exactly five comma-separated fields, each checked in turn;
// "19200,8,N,1,RTU" gives 19200 baud, 8 data bits, no parity, 1 stop bit and RTU framing, while
// any bad field gives nullopt.
std::optional<portsetup::DeviceLine> deviceLineOf(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  if (parts.size() != 5) return std::nullopt;
  portsetup::DeviceLine line;
  // Only the five listed rates pass, so 14400 is refused even though it lies between 2400 and
  // 38400.
  const auto baud = numberIn(parts[0], 2400, 38400);
  if (!baud ||
      (*baud != 2400 && *baud != 4800 && *baud != 9600 && *baud != 19200 && *baud != 38400)) {
    return std::nullopt;
  }
  line.baudRate = static_cast<int>(*baud);
  if (parts[1] != "7" && parts[1] != "8") return std::nullopt;
  line.dataBits = parts[1] == "7" ? 7 : 8;
  if (parts[2] == "N") {
    line.parity = comm::Parity::None;
  } else if (parts[2] == "E") {
    line.parity = comm::Parity::Even;
  } else if (parts[2] == "O") {
    line.parity = comm::Parity::Odd;
  } else {
    return std::nullopt;
  }
  if (parts[3] != "1" && parts[3] != "2") return std::nullopt;
  line.stopBits = parts[3] == "1" ? 1 : 2;
  // Only these exact upper-case words are accepted, so "rtu" is refused.
  if (parts[4] != "ASCII" && parts[4] != "RTU") return std::nullopt;
  line.framing = parts[4] == "RTU" ? comm::Framing::Rtu : comm::Framing::Ascii;
  // RTU runs 8 data bits only.
  if (line.framing == comm::Framing::Rtu && line.dataBits != 8) return std::nullopt;
  return line;
}

std::variant<SetProtocolArguments, UsageError> parseSetProtocolArguments(
    const std::vector<std::string>& args) {
  SetProtocolArguments s;
  // These flags record which options were given, because address, toAddress and toSettings all
  // start with default values that cannot show whether an option was missing.
  bool address = false;
  bool toAddress = false;
  bool toSettings = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--sync") {
      s.sync = true;
      continue;
    }
    // Every option except --sync takes the next argument as its value, and the index moves past
    // it.
    if (!a.starts_with("--")) return UsageError{"unexpected argument " + a};
    if (i + 1 >= args.size()) return UsageError{a + " needs a value"};
    const std::string& v = args[++i];
    // A non-empty result is an error message and an empty one means the line options took the
    // flag. No result means the flag is not a line option and is tried against the cases below.
    if (auto taken = takeLineOption(a, v, s)) {
      if (!taken->empty()) return UsageError{*taken};
    } else if (a == "--address" || a == "--to-address") {
      // The range the monitor and the search reach.
      const auto n = numberIn(v, 1, 247);
      if (!n) return UsageError{a + " takes an address 1..247"};
      (a == "--address" ? s.address : s.toAddress) = static_cast<int>(*n);
      (a == "--address" ? address : toAddress) = true;
    } else if (a == "--to-settings") {
      const auto line = deviceLineOf(v);
      if (!line) {
        return UsageError{
            "--to-settings takes BAUD,DATA,PARITY,STOP,ASCII|RTU, e.g. 19200,8,N,1,RTU"};
      }
      s.toSettings = *line;
      toSettings = true;
    } else {
      return UsageError{"unknown option " + a};
    }
  }
  // These checks run only after every argument has been read. When an option is given twice, its
  // last value is kept.
  if (s.port.empty()) return UsageError{"--port is required"};
  if (!address || !toAddress || !toSettings) {
    return UsageError{"--address, --to-address and --to-settings are required"};
  }
  return s;
}

// m_print and m_done are declared before m_change, so both callbacks exist by the time the change
// is built with this object as its observer.
SetProtocolRun::SetProtocolRun(comm::SerialPort& port, const comm::Clock& clock, Print print,
                               Done done)
    : m_print(std::move(print)), m_done(std::move(done)), m_change(port, clock, *this) {}

void SetProtocolRun::start(const portsetup::ChangePlan& plan) {
  // m_sync is stored before the change starts, because ended reads it to decide whether to print
  // the sync message.
  m_sync = plan.synchronize;
  m_print(std::string(comm::msg::DeviceProtocolChanging));
  m_change.start(plan);
}

void SetProtocolRun::changingBeforeSync() {
  m_print(std::string(comm::msg::ChangingProtocol) + " " + std::string(comm::msg::PleaseWait));
}

void SetProtocolRun::ended(portsetup::ChangeEnd end, std::string_view text, int /*address*/,
                           const portsetup::DeviceLine& /*present*/, bool synchronized) {
  // The sync message is printed only when the plan asked for a sync and the change reports that it
  // happened. The change's own end text follows in every case.
  if (m_sync && synchronized) {
    m_print(std::string(comm::msg::AutoSyncSuccess) + " " + std::string(comm::msg::AutoSyncHint));
  }
  m_print(std::string(text));
  // The exit code is kExitOk only for ChangeEnd::Success; every other end gives kExitFailed.
  m_done(end == portsetup::ChangeEnd::Success ? kExitOk : kExitFailed);
}

}  // namespace velkor::cli
