#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "cli/line_options.h"
#include "comm/clock.h"
#include "comm/line_settings.h"
#include "comm/serial_port.h"
#include "portsetup/device_search.h"

namespace velkor::cli {

std::string searchUsage();

struct SearchArguments {
  std::string port;  // device path or COMn
  portsetup::SearchPresets presets;
};

// args: everything after "search". Each option presets one group of the search.
std::variant<SearchArguments, UsageError> parseSearchArguments(
    const std::vector<std::string>& args);

// "19200,8,N,1,RTU": a combination's settings as the command prints them.
std::string settingsWord(int comboIndex);

// A search without windows: one line per find as it happens, then the search's own end text.
class SearchRun : public portsetup::SearchObserver {
 public:
  using Print = std::function<void(const std::string&)>;
  using Done = std::function<void(int exitCode)>;

  SearchRun(comm::SerialPort& port, const comm::Clock& clock, Print print, Done done);

  // False with a message when the port cannot be opened.
  bool start(const SearchArguments& args, const comm::LineSettings& line, std::string& error);
  void abort() { m_search.abort(); }

  void found(int row, const portsetup::Find& find) override;
  void ended(portsetup::SearchEnd end, std::string_view text) override;

 private:
  Print m_print;
  Done m_done;
  portsetup::DeviceSearch m_search;
};

}  // namespace velkor::cli
