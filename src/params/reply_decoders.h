#pragma once

#include <span>

#include "monitor/monitor_state.h"
#include "params/editor_state.h"

namespace velkor::params {

// The reply words of one accepted poll reply, as the engine hands them on.
using ReplyWords = std::span<const int>;

// Status kinds 1..11 of any connected slot: the editor's slot fields, change detection
// (RefreshParameters) and what the engine needs back (FirmwareVersion, ProgramRunning).
// Returns false, storing nothing, when the reply has fewer words than its request asked for.
bool storeLiveState(monitor::MonitorState& monitor, EditorState& editor, int slot, int kind,
                    ReplyWords words);

// Parameter kinds 12..36 of the selected slot, factory kinds 25 and 26 included: the parameter
// block and the slot fields they carry. Same return rule.
bool storeParameters(monitor::MonitorState& monitor, EditorState& editor, int slot, int kind,
                     ReplyWords words);

// The number of words a reply of this kind must carry for the slot's controller; 0 when the
// kind sends nothing to it.
int expectedWords(const monitor::MonitorState& monitor, int slot, int kind);

}  // namespace velkor::params
