/*
 * Turns the simulator's argument list into SimOptions, or into a one-line error text that says
 * what is wrong. Each parser returns a std::variant holding either its result or that text, and
 * the first error found ends parsing. parseCommandLine collects the --device texts while it scans
 * and parses them only after every argument is read, so the defaults from --settings reach every
 * device wherever the option stands. parseDevice splits its options on commas, rejoins the pieces
 * of settings and faults values, and hands those to parseLinkSettings and parseFaults. Numbers go
 * through integer and probability, which accept a text only when it parses to its last character.
 */
#include "sim/command_line.h"

#include <charconv>
#include <optional>
#include <set>
#include <sstream>

namespace velkor::sim {

namespace {

// Keeps every piece between separators, empty ones included: "a,,b" gives "a", "", "b", and an
// empty text gives one empty piece. The views point into text and live only as long as it does.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(
        text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// A whole integer, decimal or with a 0x prefix in hexadecimal.
std::optional<long long> integer(std::string_view text) {
  int base = 10;
  // The prefix counts only with at least one digit after it, so a bare "0x" stays decimal and is
  // then rejected because from_chars stops after the "0".
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // A trailing character rejects the whole text, so "12ms" is not read as 12; a value too large
  // for long long is rejected through ec as well.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> probability(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Written as a negated range test so that NaN, for which every comparison is false, is rejected
  // along with values below 0 or above 1.
  if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0 && value <= 1)) {
    return std::nullopt;
  }
  return value;
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Applies each NAME:VALUE item in order, so a repeated name keeps its last value;
// "drop:0.1,delayms:500" sets drop to 0.1 and delayMs to 500. Returns nullopt on success,
// otherwise the error text of the first bad item, with the fields set by earlier items already
// changed.
std::optional<std::string> parseFaults(std::string_view text, FaultConfig& faults) {
  for (std::string_view item : split(text, ',')) {
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
      return "fault " + quoted(item) + " needs a value, e.g. drop:0.1";
    }
    const std::string_view name = item.substr(0, colon);
    const std::string_view value = item.substr(colon + 1);
    // delayms is tested before the probability parse because its value is milliseconds, not 0..1.
    if (name == "delayms") {
      const auto ms = integer(value);
      if (!ms || *ms < 0 || *ms > 60000) return "delayms must be 0..60000, not " + quoted(value);
      faults.delayMs = static_cast<int>(*ms);
      continue;
    }
    // Every other name is parsed as a probability before it is looked up, so "foo:2" reports a bad
    // probability rather than an unknown fault.
    const auto p = probability(value);
    if (!p) return "fault " + quoted(name) + " needs a probability 0..1, not " + quoted(value);
    if (name == "drop") {
      faults.drop = *p;
    } else if (name == "corrupt") {
      faults.corrupt = *p;
    } else if (name == "truncate") {
      faults.truncate = *p;
    } else if (name == "garbage") {
      faults.garbage = *p;
    } else if (name == "wrongaddr" || name == "wrong-address") {
      faults.wrongAddress = *p;
    } else if (name == "exception") {
      faults.exception = *p;
    } else if (name == "delay") {
      faults.delay = *p;
    } else if (name == "split") {
      faults.split = *p;
    } else {
      return "unknown fault " + quoted(name);
    }
  }
  return std::nullopt;
}

}  // namespace

// Needs exactly five comma-separated fields, checked from left to right, with the first bad one
// named in the error. "9600,8,N,1,RTU" gives 9600 baud, 8 data bits, no parity, 1 stop bit and RTU
// framing. Letters are accepted in upper or lower case, and the framing word only all upper or all
// lower, so "Rtu" fails.
std::variant<LinkSettings, std::string> parseLinkSettings(std::string_view text) {
  const auto parts = split(text, ',');
  if (parts.size() != 5) {
    return "line settings " + quoted(text) + " must be BAUD,DATA,PARITY,STOP,ASCII|RTU";
  }
  LinkSettings link;
  // integer also accepts hex here, so "0x2580" is 9600 baud.
  const auto baud = integer(parts[0]);
  if (!baud || *baud < 50 || *baud > 4000000)
    return "baud rate " + quoted(parts[0]) + " is not valid";
  link.line.baudRate = static_cast<int>(*baud);
  if (parts[1] != "7" && parts[1] != "8")
    return "data bits must be 7 or 8, not " + quoted(parts[1]);
  link.line.dataBits = parts[1] == "7" ? 7 : 8;
  if (parts[2] == "N" || parts[2] == "n") {
    link.line.parity = comm::Parity::None;
  } else if (parts[2] == "E" || parts[2] == "e") {
    link.line.parity = comm::Parity::Even;
  } else if (parts[2] == "O" || parts[2] == "o") {
    link.line.parity = comm::Parity::Odd;
  } else {
    return "parity must be N, E or O, not " + quoted(parts[2]);
  }
  if (parts[3] != "1" && parts[3] != "2")
    return "stop bits must be 1 or 2, not " + quoted(parts[3]);
  link.line.stopBits = parts[3] == "1" ? 1 : 2;
  if (parts[4] == "ASCII" || parts[4] == "ascii") {
    link.framing = comm::Framing::Ascii;
  } else if (parts[4] == "RTU" || parts[4] == "rtu") {
    link.framing = comm::Framing::Rtu;
  } else {
    return "framing must be ASCII or RTU, not " + quoted(parts[4]);
  }
  // The combination is checked only after every field parses, so "9600,7,E,1,RTU" fails here and
  // not at the data bits.
  if (link.framing == comm::Framing::Rtu && link.line.dataBits == 7) {
    return "RTU needs 8 data bits";
  }
  return link;
}

// Starts from the given defaults, so a device without settings= inherits them. The address before
// the colon must be 1..247, and the options after it may come in any order.
std::variant<DeviceConfig, std::string> parseDevice(std::string_view text,
                                                    const LinkSettings& defaults) {
  DeviceConfig config;
  config.link = defaults;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    return "device " + quoted(text) + " must be ADDRESS:model=M[,...]";
  }
  const auto address = integer(text.substr(0, colon));
  if (!address || *address < 1 || *address > 247) {
    return "device address " + quoted(text.substr(0, colon)) + " must be 1..247";
  }
  config.address = static_cast<int>(*address);

  // Options are key=value separated by commas; the values of settings and faults contain
  // commas themselves, so an item without "=" continues the value before it.
  std::vector<std::pair<std::string_view, std::string>> options;
  // Worked example for "3:model=1,faults=drop:0.1,corrupt:0.05,latency=20": the pieces are
  // "model=1", "faults=drop:0.1", "corrupt:0.05" and "latency=20". The third has no "=", so it is
  // appended to give faults the value "drop:0.1,corrupt:0.05". Any piece holding "=" opens a new
  // option.
  for (std::string_view item : split(text.substr(colon + 1), ',')) {
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      // A first piece without "=" has no value before it to continue.
      if (options.empty()) return "device option " + quoted(item) + " must be key=value";
      options.back().second += ",";
      options.back().second += item;
    } else {
      options.emplace_back(item.substr(0, eq), std::string(item.substr(eq + 1)));
    }
  }
  bool haveModel = false;
  bool haveSecurity = false;
  // The keys are views into text, which outlives this loop. A second faults= is refused here
  // rather than merged, so all faults must go in one list.
  std::set<std::string_view> seen;
  for (const auto& [key, value] : options) {
    if (!seen.insert(key).second) return "device option " + quoted(key) + " is given twice";
    if (key == "model") {
      const auto model = integer(value);
      if (!model || (*model != 0 && *model != 1 && *model != 2 && *model != 6)) {
        return "model must be 0, 1, 2 or 6, not " + quoted(value);
      }
      config.model = static_cast<int>(*model);
      haveModel = true;
    } else if (key == "fw") {
      const auto fw = integer(value);
      if (!fw || *fw < 0 || *fw > 0xFFFF) return "fw must be a 16-bit value such as 0x250";
      config.firmware = static_cast<std::uint16_t>(*fw);
    } else if (key == "settings") {
      auto link = parseLinkSettings(value);
      if (auto* error = std::get_if<std::string>(&link)) return *error;
      config.link = std::get<LinkSettings>(link);
    } else if (key == "faults") {
      if (auto error = parseFaults(value, config.faults)) return *error;
    } else if (key == "latency") {
      const auto ms = integer(value);
      if (!ms || *ms < 0 || *ms > 60000) return "latency must be 0..60000 ms, not " + quoted(value);
      config.latencyMs = static_cast<int>(*ms);
    } else if (key == "level") {
      const auto level = integer(value);
      if (!level || (*level != 1 && *level != 2 && *level != 4 && *level != 8)) {
        return "level must be 1, 2, 4 or 8, not " + quoted(value);
      }
      config.securityLevel = static_cast<int>(*level);
      haveSecurity = true;
    } else if (key == "key1" || key == "key2" || key == "key3") {
      const auto k = integer(value);
      if (!k || *k < 0 || *k > 0xFFFF)
        return std::string(key) + " must be a 16-bit value such as 0x1234";
      // Maps "key1".."key3" to indexes 0..2 from the key's fourth character.
      config.keys[key[3] - '1'] = static_cast<std::uint16_t>(*k);
      haveSecurity = true;
    } else {
      return "unknown device option " + quoted(key);
    }
  }
  // Checked after the loop so that model= may stand anywhere among the options.
  if (!haveModel) return "device " + quoted(text) + " needs model=0|1|2|6";
  // Any level or key option on another model is refused, even one that repeats a default such as
  // level=8.
  if (haveSecurity && config.model != 2) return "level and keys exist on model code 2 only";
  return config;
}

// The defaults are set before the scan so that a later --settings replaces all of them.
std::variant<SimOptions, std::string> parseCommandLine(const std::vector<std::string>& args) {
  SimOptions options;
  options.defaults.line.baudRate = 9600;
  options.defaults.line.dataBits = 7;
  options.defaults.line.parity = comm::Parity::Even;
  options.defaults.line.stopBits = 1;
  options.defaults.framing = comm::Framing::Ascii;
  std::vector<std::string> deviceTexts;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Consumes the next argument by advancing i, so "--device --pace" takes "--pace" as the device
    // text.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    // Returns at once, skipping the required-argument checks: "--help --bogus" succeeds, while
    // "--bogus --help" fails on the first argument.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    if (arg == "--pace") {
      options.pace = true;
      continue;
    }
    // Any argument outside this set, and outside --help, -h and --pace above, is refused before a
    // value is taken.
    if (arg != "--link" && arg != "--settings" && arg != "--device" && arg != "--seed") {
      return "unknown argument " + quoted(arg);
    }
    const auto v = value();
    if (!v) return arg + " needs a value";
    if (arg == "--link") {
      if (v->empty()) return "--link needs a path";
      options.linkPath = *v;
    } else if (arg == "--settings") {
      auto link = parseLinkSettings(*v);
      if (auto* error = std::get_if<std::string>(&link)) return *error;
      options.defaults = std::get<LinkSettings>(link);
    } else if (arg == "--device") {
      deviceTexts.push_back(*v);
    } else {
      const auto seed = integer(*v);
      // The limit is the largest 32-bit unsigned value, so the cast cannot lose bits.
      if (!seed || *seed < 0 || *seed > 0xFFFFFFFFll) return "--seed must be 0..4294967295";
      options.seed = static_cast<std::uint32_t>(*seed);
    }
  }
  if (options.linkPath.empty()) return "--link PATH is required";
  if (deviceTexts.empty()) return "at least one --device is required";
  // The line settings apply to every device that names none, wherever --settings stands.
  for (const std::string& text : deviceTexts) {
    auto device = parseDevice(text, options.defaults);
    if (auto* error = std::get_if<std::string>(&device)) return *error;
    const DeviceConfig& config = std::get<DeviceConfig>(device);
    for (const DeviceConfig& other : options.devices) {
      // The same address is accepted twice when the link settings differ, for example address 1 at
      // 9600 baud and at 19200 baud, because each device answers only frames that match its own
      // settings.
      if (other.address == config.address && other.link == config.link) {
        return "two devices answer address " + std::to_string(config.address) +
               " at the same line settings";
      }
    }
    options.devices.push_back(config);
  }
  return options;
}

// Returned as one raw string literal, so its line breaks and indentation are printed as written.
std::string usageText() {
  return R"(Usage: velkor-sim --link PATH [--settings BAUD,DATA,PARITY,STOP,ASCII|RTU]
                  --device ADDRESS:model=0|1|2|6[,fw=0x250][,settings=...][,faults=...][,latency=MS]
                  [--device ...] [--seed N] [--pace]

Simulates panel temperature controllers on one serial line. It opens a pseudo-terminal pair,
makes PATH a symbolic link to the device a master opens, prints "ready PATH" on standard output
when the line is served, and runs until SIGINT or SIGTERM, then removes the link.

  --link PATH        symbolic link to create for the pseudo-terminal (an existing symbolic link
                     is replaced; any other file there is left alone and is an error)
  --settings S       line settings of every device that names none of its own;
                     default 9600,7,E,1,ASCII. PARITY is N, E or O; RTU needs 8 data bits.
  --device D         one controller (repeat for more), ADDRESS 1..247 followed by options:
       model=M       model code 0, 1, 2 or 6 (required)
       fw=V          firmware version word; default 0x320, 0x150, 0x100, 0x250 by model code
       settings=S    its own line settings, as --settings
       faults=F,...  faults with probabilities 0..1 per reply: drop (no reply), corrupt (one
                     byte changed), truncate (reply cut short), garbage (bytes after the reply),
                     wrongaddr (another address), exception (exception reply), delay (a late
                     reply), split (the reply in several pieces a few ms apart);
                     delayms:N sets how late a delayed reply comes (default 2000)
       latency=MS    time before every reply, 0..60000 (default 0)
       level=L       model code 2: security level 8, 4, 2 or 1 (default 8)
       key1=K,key2=K,key3=K
                     model code 2: keys enabled at start, 16-bit values such as 0x1234
  --seed N           seed of the process noise and the faults (default 1); same seed, same run
  --pace             space reply bytes at the character time of the line settings
  --help             this text

A pseudo-terminal carries no data bits, parity or stop bits: a device answers when the baud
rate the master applied to the terminal and the framing of its frames match its own settings.

Example:
  velkor-sim --link /tmp/velkor-line --settings 9600,8,N,1,RTU \
             --device 1:model=6 --device 2:model=2,level=2,key1=0x1234 \
             --device 3:model=1,faults=drop:0.1,corrupt:0.05,latency=20
)";
}

}  // namespace velkor::sim
