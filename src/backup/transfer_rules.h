#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "comm/dialogs.h"
#include "monitor/monitor_state.h"
#include "monitor/write_jobs.h"

namespace velkor::backup {

// Empty when the selected controller may be read whole; else the text to show. A model code 0
// controller lets its memory be read only with communication write on.
std::string_view uploadRefusal(const monitor::MonitorState& state);

// The checks before the buffer's set is written to the selected controller (all: to every
// controller on the line by broadcast, with the selected controller's steps): communication
// write on (model code 2 needs none), the broadcast question, the model question when the set
// comes from another model or has another size, and for a single model code 6 controller an SV
// control of Const or Slope. Questions go to dialogs; the steps, or nothing when the download
// is not to be made.
std::optional<std::vector<monitor::WriteStep>> confirmDownload(const monitor::MonitorState& state,
                                                               bool all, comm::Dialogs& dialogs);

}  // namespace velkor::backup
