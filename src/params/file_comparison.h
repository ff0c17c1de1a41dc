#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "comm/dialogs.h"
#include "monitor/monitor_state.h"

namespace velkor::params {

// What the comparison window shows: the parameters where the file and the selected controller
// differ, one row each (caption, the controller's value, the file's value), the notes above
// them and a closing line.
struct ComparisonTable {
  std::string title;
  std::array<std::string, 3> headers;
  std::vector<std::array<std::string, 3>> rows;
  std::vector<std::string> notes;
  std::string summary;
};

// "Compare with file...": asks for a backup file and compares it with the selected controller as
// last read. Nothing to show when the user cancels, when no controller's parameters have been
// read yet, or when the file is refused (each said through dialogs, with the texts the window's
// OPEN shows for a file).
std::optional<ComparisonTable> compareWithFile(const monitor::MonitorState& state,
                                               comm::Dialogs& dialogs);

// The text shown when the selected controller's parameters are not read yet.
inline constexpr std::string_view kNothingReadYet =
    "Connect the controller and wait until its parameters are read, then compare.";

}  // namespace velkor::params
