#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/line_options.h"
#include "comm/clock.h"
#include "comm/serial_port.h"
#include "portsetup/protocol_change.h"

namespace velkor::cli {

std::string setProtocolUsage();

// The command line of `velkor-cli set-protocol`: the line options give the controller's present
// settings (as for probe), the rest what it is to become.
struct SetProtocolArguments : LineOptions {
  int address = 1;
  int toAddress = 1;
  portsetup::DeviceLine toSettings;
  bool sync = false;
};

std::variant<SetProtocolArguments, UsageError> parseSetProtocolArguments(
    const std::vector<std::string>& args);

// "19200,8,N,1,RTU" as line settings; nullopt when it is not one.
std::optional<portsetup::DeviceLine> deviceLineOf(const std::string& text);

// A protocol change without windows: the texts the dialog would show, one per line.
class SetProtocolRun : public portsetup::ChangeObserver {
 public:
  using Print = std::function<void(const std::string&)>;
  using Done = std::function<void(int exitCode)>;

  SetProtocolRun(comm::SerialPort& port, const comm::Clock& clock, Print print, Done done);
  void start(const portsetup::ChangePlan& plan);

  void changingBeforeSync() override;
  void ended(portsetup::ChangeEnd end, std::string_view text, int presentAddress,
             const portsetup::DeviceLine& present, bool synchronized) override;

 private:
  Print m_print;
  Done m_done;
  bool m_sync = false;
  portsetup::ProtocolChange m_change;
};

}  // namespace velkor::cli
