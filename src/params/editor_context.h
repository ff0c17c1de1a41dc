#pragma once

#include "monitor/monitor_commands.h"
#include "monitor/monitor_state.h"
#include "params/control_state.h"
#include "params/editor_state.h"

namespace velkor::params {

// What every panel and edit rule works on: the engine's record (decoded readings and parameter
// block), the editor's few results and the panel the rules paint.
struct EditorContext {
  const monitor::MonitorState& monitor;
  EditorState& editor;
  PanelModel& panel;
  monitor::MonitorCommands* engine = nullptr;  // where writes are raised and re-reads asked

  int model() const { return monitor.selected().modelCode(); }
  const monitor::Slot& selected() const { return monitor.selected(); }
  // The control of a pair: the first serves model codes 0, 1 and 2, the second model code 6.
  const char* pick(const char* common, const char* six) const {
    return model() == 6 ? six : common;
  }
};

}  // namespace velkor::params
