#pragma once

#include "monitor/monitor_state.h"
#include "params/control_state.h"
#include "params/editor_state.h"

namespace velkor::params {

// What every panel and edit rule works on: the engine's record, the editor's record and the
// panel the rules paint.
struct EditorContext {
  monitor::MonitorState& monitor;
  EditorState& editor;
  PanelModel& panel;

  int model() const { return monitor.selected().modelCode(); }
  EditorSlot& selected() { return editor.slot(monitor.SelectedSlot); }
  const EditorSlot& selected() const { return editor.slot(monitor.SelectedSlot); }
  // The control of a pair: the first serves model codes 0, 1 and 2, the second model code 6.
  const char* pick(const char* common, const char* six) const {
    return model() == 6 ? six : common;
  }
};

}  // namespace velkor::params
