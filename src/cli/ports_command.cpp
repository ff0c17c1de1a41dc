/*
 * Builds the text of `velkor-cli ports`, whose parser accepts no arguments. portsReport walks COM
 * numbers 1..kMaxComNumber through the device map and asks the inspector for each present device's
 * facts. It gathers a header row and one row per device into a column-aligned table. After the
 * table come a blank line and one problem line for each device whose access check reports a
 * problem. When no COM number has a device, only the no-port message and the failed exit code are
 * returned.
 */
#include "cli/ports_command.h"

#include <algorithm>
#include <array>

#include "comm/messages.h"
#include "comm/port_presence.h"

namespace velkor::cli {

std::string portsUsage() {
  return "usage: velkor-cli ports\n"
         "  Lists the serial ports by COM number: the device, its stable name under\n"
         "  /dev/serial/by-id (the USB adapter's maker and serial number; give it as --port\n"
         "  /dev/serial/by-id/NAME to reach the same adapter whatever its ttyUSB number),\n"
         "  whether its driver runs it in low-latency mode when opened (on, off, - when it\n"
         "  does not open) and whether it can be opened, then what to do about each port that\n"
         "  cannot. VELKOR_COMn pins a device to COM n. Exit status 0, or 1 when there is no "
         "port.\n";
}

std::variant<PortsArguments, UsageError> parsePortsArguments(const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError{"unexpected argument " + args.front()};
  return PortsArguments{};
}

PortsReport portsReport(const comm::SerialDeviceMap& map, const comm::DeviceInspector& inspect) {
  using Row = std::array<std::string, 5>;
  // The header is rows[0], so rows.size() == 1 below means no COM number had a device.
  std::vector<Row> rows{{"COM", "DEVICE", "BY-ID", "LOW-LATENCY", "OPENS"}};
  std::vector<std::string> problems;
  for (int com = 1; com <= comm::kMaxComNumber; ++com) {
    if (!map.present(com)) continue;
    const std::string& device = map.device(com);
    const comm::DeviceFacts facts = inspect(device);
    const std::string name = "COM" + std::to_string(com);
    rows.push_back({name, device, facts.byIdName.empty() ? "-" : facts.byIdName,
                    facts.lowLatency ? comm::lowLatencySummary(*facts.lowLatency) : "-",
                    comm::accessSummary(facts.access)});
    // Only a non-empty problem text is kept, prefixed with its COM name, as in "COM3 ...".
    if (const std::string problem = comm::accessProblem(device, facts.access); !problem.empty()) {
      problems.push_back(name + " " + problem);
    }
  }

  PortsReport report;
  if (rows.size() == 1) {
    report.lines.emplace_back(comm::msg::NoComPortExist);
    report.exitCode = kExitFailed;
    return report;
  }
  // Widths cover only the first four columns; the last column ends each line and is never padded.
  std::array<std::size_t, 4> widths{};
  for (const Row& row : rows) {
    for (std::size_t column = 0; column < widths.size(); ++column) {
      widths[column] = std::max(widths[column], row[column].size());
    }
  }
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t column = 0; column < widths.size(); ++column) {
      // Each cell is padded to its column's widest cell plus two spaces. When "COM1" is the widest
      // in column 0, its width is 4, so "COM" gets 3 spaces and "COM1" gets 2.
      line += row[column] + std::string(widths[column] - row[column].size() + 2, ' ');
    }
    report.lines.push_back(line + row.back());
  }
  // The blank separator line appears only when there are problem lines to follow.
  if (!problems.empty()) report.lines.emplace_back();
  report.lines.insert(report.lines.end(), problems.begin(), problems.end());
  return report;
}

}  // namespace velkor::cli
