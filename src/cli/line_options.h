#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "comm/comm_settings.h"
#include "comm/frame.h"
#include "comm/line_settings.h"

namespace velkor::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct UsageError {
  std::string message;
};

// The line options every command takes: the port, and the settings word or single settings.
struct LineOptions {
  std::string port;  // device path or COMn
  std::optional<int> settingsWord;
  std::optional<int> baud;
  std::optional<int> dataBits;
  std::optional<comm::Parity> parity;
  std::optional<int> stopBits;
  std::optional<comm::Framing> framing;

  bool hasLineFlags() const { return baud || dataBits || parity || stopBits || framing; }
};

// The usage line of the line options, shared by every command's usage text.
std::string_view lineOptionsUsage();

// Takes option with its value into options when it is a line option: nullopt when it is not
// one, an empty text when taken, else what is wrong with the value.
std::optional<std::string> takeLineOption(const std::string& option, const std::string& value,
                                          LineOptions& options);

// "10", "0x1F": a whole number in decimal or 0x hex, optionally negative (decimal only).
std::optional<long> parseNumber(std::string_view text);
// The same within low..high.
std::optional<long> numberIn(std::string_view text, long low, long high);

// The settings a command runs on: the word given, else the word in "SETDT.$$$" in folder, else
// the default line; line flags then replace single settings. fromFile tells where the base came
// from.
struct ResolvedLine {
  comm::CommSettings settings;
  bool fromFile = false;
  bool defaulted = false;

  comm::Framing framing() const { return settings.rtu ? comm::Framing::Rtu : comm::Framing::Ascii; }
};
ResolvedLine resolveLine(const LineOptions& options, const std::filesystem::path& folder);

}  // namespace velkor::cli
