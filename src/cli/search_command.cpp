/*
 * Implements `velkor-cli search`. The parser turns each option into one preset index of
 * SearchPresets, then applies the dialog's preset rules to them. SearchRun hands those presets and
 * the line to its search object, then prints each find as it arrives. When the search ends, it
 * prints the end text and tells done the exit code.
 */
#include "cli/search_command.h"

namespace velkor::cli {

std::string searchUsage() {
  return "usage: velkor-cli search --port PATH|COMn [--address-group G] [--baud B] [--data 7|8]\n"
         "                         [--parity N|E|O] [--stop 1|2] [--framing ascii|rtu]\n"
         "  Looks for controllers on the line: every address and line setting the options leave\n"
         "  open is probed with a one-register read. G is a group of the search list (01H~10H,\n"
         "  11H~20H, ... F1H~F7H) or all. Each find is printed as it comes:\n"
         "  found address 17 at 19200,8,N,1,RTU; then the search's end. Exit status 0 when\n"
         "  something was found, 1 when nothing was.\n";
}

std::variant<SearchArguments, UsageError> parseSearchArguments(
    const std::vector<std::string>& args) {
  SearchArguments s;
  portsetup::SearchPresets& p = s.presets;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!a.starts_with("--")) return UsageError{"unexpected argument " + a};
    if (i + 1 >= args.size()) return UsageError{a + " needs a value"};
    const std::string& v = args[++i];
    if (a == "--port") {
      s.port = v;
    } else if (a == "--address-group") {
      // -1 marks no match until the value has been compared with "all", which gives 0, and with
      // the sixteen group names, which give 1..16. A value that stays negative is rejected.
      p.AddrPreSet = -1;
      if (v == "all") p.AddrPreSet = 0;
      for (int g = 1; g <= 16; ++g) {
        if (v == portsetup::addressGroupItem(g)) p.AddrPreSet = g;
      }
      if (p.AddrPreSet < 0) return UsageError{"--address-group takes all or 01H~10H .. F1H~F7H"};
    } else if (a == "--baud") {
      // The preset index is the rate's position in this list plus one, so 9600 is 1 and 2400 is 5;
      // 0 after the loop means no match.
      static constexpr const char* kRates[] = {"9600", "19200", "38400", "4800", "2400"};
      p.BaudPreSet = 0;
      for (int i2 = 0; i2 < 5; ++i2) {
        if (v == kRates[i2]) p.BaudPreSet = i2 + 1;
      }
      if (p.BaudPreSet == 0) return UsageError{"--baud takes 9600, 19200, 38400, 4800 or 2400"};
    } else if (a == "--data") {
      if (v != "7" && v != "8") return UsageError{"--data takes 7 or 8"};
      // Data bits map to preset 1 for 7 and 2 for 8.
      p.LengthPreSet = v == "7" ? 1 : 2;
    } else if (a == "--parity") {
      // Parity presets run O=1, E=2, N=3, and the letters match in either case.
      if (v == "O" || v == "o") {
        p.ParityPreSet = 1;
      } else if (v == "E" || v == "e") {
        p.ParityPreSet = 2;
      } else if (v == "N" || v == "n") {
        p.ParityPreSet = 3;
      } else {
        return UsageError{"--parity takes N, E or O"};
      }
    } else if (a == "--stop") {
      if (v != "1" && v != "2") return UsageError{"--stop takes 1 or 2"};
      p.StopPreSet = v == "1" ? 1 : 2;
    } else if (a == "--framing") {
      if (v != "ascii" && v != "rtu") return UsageError{"--framing takes ascii or rtu"};
      // Framing presets are 1 for ascii and 2 for rtu; other values, including upper case, are
      // rejected.
      p.ProtocolPreSet = v == "ascii" ? 1 : 2;
    } else {
      return UsageError{"unknown option " + a};
    }
  }
  if (s.port.empty()) return UsageError{"--port is required"};
  // As when the lists close in the dialog: RTU takes 8 bits, and so on.
  portsetup::applyPresetRules(p);
  return s;
}

// Gives the text of a find line, e.g. "19200,8,N,1,RTU"; any parity other than odd or even prints
// as N.
std::string settingsWord(int comboIndex) {
  const portsetup::DeviceLine c = portsetup::decodeCombo(comboIndex);
  const char parity = c.parity == comm::Parity::Odd    ? 'O'
                      : c.parity == comm::Parity::Even ? 'E'
                                                       : 'N';
  return std::to_string(c.baudRate) + "," + std::to_string(c.dataBits) + "," + parity + "," +
         std::to_string(c.stopBits) + "," + (c.framing == comm::Framing::Rtu ? "RTU" : "ASCII");
}

SearchRun::SearchRun(comm::SerialPort& port, const comm::Clock& clock, Print print, Done done)
    : m_print(std::move(print)), m_done(std::move(done)), m_search(port, clock, *this) {}

bool SearchRun::start(const SearchArguments& args, const comm::LineSettings& line,
                      std::string& error) {
  return m_search.start(args.presets, line, error);
}

// The row is ignored; each find prints its address and its decoded settings as soon as it is
// reported.
void SearchRun::found(int /*row*/, const portsetup::Find& find) {
  m_print("found address " + std::to_string(find.address) + " at " + settingsWord(find.comboIndex));
}

void SearchRun::ended(portsetup::SearchEnd end, std::string_view text) {
  m_print(std::string(text));
  const bool anything = !m_search.finds().empty();
  // Exit 0 needs both an end other than Failed and at least one find; a search that completed but
  // found nothing exits 1.
  m_done(end == portsetup::SearchEnd::Failed || !anything ? kExitFailed : kExitOk);
}

}  // namespace velkor::cli
