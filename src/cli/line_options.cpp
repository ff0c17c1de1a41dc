/*
 * Parses the line options that every command shares and turns them into the settings a command
 * runs on. Each command's parser hands every option and value pair to takeLineOption, which fills
 * a LineOptions and uses parseNumber and numberIn for numeric values. resolveLine then builds the
 * base settings from the settings word, or else from the settings file in the folder, and lays any
 * single line flags over that base.
 */
#include "cli/line_options.h"

#include <cerrno>
#include <cstdlib>

namespace velkor::cli {

// The same text goes into every command's usage, so all commands show one form of the line
// options.
std::string_view lineOptionsUsage() {
  return "         [--settings WORD | --baud B --data 7|8 --parity N|E|O --stop 1|2 "
         "--framing ascii|rtu]\n";
}

std::optional<long> parseNumber(std::string_view text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  const std::string s(text);
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const char* begin = s.c_str() + (hex ? 2 : 0);
  // strtol on its own skips leading whitespace and takes a sign even after the 0x prefix, so these
  // cases are refused here. As a result "+5", " 5" and "0x-1" fail, while "-5" still parses.
  if (*begin == '+' || (hex && *begin == '-') || *begin == ' ') return std::nullopt;
  char* end = nullptr;
  // errno is cleared first, so an ERANGE seen below can only come from this strtol call.
  errno = 0;
  const long value = std::strtol(begin, &end, hex ? 16 : 10);
  // end == begin means no digits were read, and a non-NUL *end means text is left over. For
  // example, "0x" has only two characters, so it is not treated as hex; it parses as decimal "0"
  // followed by an "x" that is left over, so it fails.
  if (end == begin || *end != '\0' || errno == ERANGE) return std::nullopt;
  return value;
}

std::optional<long> numberIn(std::string_view text, long low, long high) {
  auto value = parseNumber(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

std::optional<std::string> takeLineOption(const std::string& a, const std::string& v,
                                          LineOptions& p) {
  if (a == "--port") {
    if (v.empty()) return "--port needs a device path or COMn";
    p.port = v;
  } else if (a == "--settings") {
    // Accepts both decimal and hex, so "0x10" and "16" set the same word.
    auto n = numberIn(v, 0, 0xFFFF);
    if (!n) return "--settings takes a settings word 0..65535";
    p.settingsWord = static_cast<int>(*n);
  } else if (a == "--baud") {
    auto n = parseNumber(v);
    bool known = false;
    // A value that is not a number leaves known false, so *n is dereferenced below only when it
    // holds one of comm::kBaudRates.
    for (int b : comm::kBaudRates) known = known || (n && *n == b);
    if (!known) return "--baud takes 2400, 4800, 9600, 19200 or 38400";
    p.baud = static_cast<int>(*n);
  } else if (a == "--data") {
    if (v != "7" && v != "8") return "--data takes 7 or 8";
    p.dataBits = v == "7" ? 7 : 8;
  } else if (a == "--parity") {
    if (v == "N" || v == "n") {
      p.parity = comm::Parity::None;
    } else if (v == "E" || v == "e") {
      p.parity = comm::Parity::Even;
    } else if (v == "O" || v == "o") {
      p.parity = comm::Parity::Odd;
    } else {
      return "--parity takes N, E or O";
    }
  } else if (a == "--stop") {
    if (v != "1" && v != "2") return "--stop takes 1 or 2";
    p.stopBits = v == "1" ? 1 : 2;
  } else if (a == "--framing") {
    if (v == "ascii") {
      p.framing = comm::Framing::Ascii;
    } else if (v == "rtu") {
      p.framing = comm::Framing::Rtu;
    } else {
      return "--framing takes ascii or rtu";
    }
  } else {
    return std::nullopt;
  }
  // An empty string means the option was taken; nullopt above means it was not a line option at
  // all.
  return std::string();
}

ResolvedLine resolveLine(const LineOptions& args, const std::filesystem::path& folder) {
  ResolvedLine r;
  // This tests whether the optional is present, not its value, so a given word of 0 is still used.
  if (args.settingsWord) {
    r.settings.word = *args.settingsWord;
    comm::decodeCommSettings(r.settings);
  } else {
    // No COM port matters here: --port names the device.
    r.fromFile = comm::loadCommSettings(r.settings, folder, comm::PortPresence{});
    // defaulted is set only when no word was given and the file could not be loaded; a given word
    // leaves both flags false.
    r.defaulted = !r.fromFile;
  }
  auto& s = r.settings;
  if (args.baud) s.baudRate = *args.baud;
  if (args.dataBits) s.dataBits = *args.dataBits;
  if (args.stopBits) s.stopBits = *args.stopBits;
  if (args.parity) {
    // parityIndex is 0 for None, 1 for Even and 2 for Odd; each flag replaces only its own field
    // of the base.
    s.parityIndex = *args.parity == comm::Parity::None   ? 0
                    : *args.parity == comm::Parity::Even ? 1
                                                         : 2;
  }
  if (args.framing) s.rtu = *args.framing == comm::Framing::Rtu;
  return r;
}

}  // namespace velkor::cli
