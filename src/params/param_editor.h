#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "monitor/monitor_commands.h"
#include "monitor/monitor_state.h"
#include "monitor/slot_display.h"
#include "params/control_state.h"
#include "params/edit_rules.h"
#include "params/editor_context.h"
#include "params/editor_state.h"
#include "params/security_rules.h"

namespace velkor::params {

// The parameter editor of the monitor window without its widgets: it decodes the engine's poll
// replies, keeps the panel's control states and turns user changes into write jobs.
//
// The window calls, from its MonitorObserver:
//   pollReply(slot, kind, words)   for every accepted poll reply (kinds 1..36);
//   panelFromStatus()              for MonitorObserver::panelFromStatus (locked model code 2);
//   showFactoryControls(false)     for MonitorObserver::hideFactoryControls;
// from its own events: arrange() when the selected controller's model is known or the selection
// changed, reset() with ResetMonitor, setFactoryCodeInPasswordBox() when the password box's
// text is committed, and the commit... calls from the panel's widgets. After each call it hands
// panel().takeTouched() to the binder and applies and clears state().Menus.
class ParamEditor {
 public:
  explicit ParamEditor(const monitor::MonitorState& monitor);

  EditorState& state() { return m_state; }
  const EditorState& state() const { return m_state; }
  PanelModel& panel() { return m_panel; }
  const PanelModel& panel() const { return m_panel; }
  EditorContext context() { return {m_monitor, m_state, m_panel, m_engine}; }
  // Where the editor's writes and requests go: the monitor engine. Without one every write is
  // refused.
  void setEngine(monitor::MonitorCommands* engine) {
    m_engine = engine;
    m_security.setEngine(engine);
  }
  // The security controls of a model code 2 controller and the password dialog.
  SecurityRules& security() { return m_security; }
  const SecurityRules& security() const { return m_security; }

  void pollReply(int slot, monitor::Kind kind, std::span<const int> words);
  void panelFromStatus();
  void arrange();
  void reset();
  void setFactoryCodeInPasswordBox(bool holdsFactoryCode);
  // A word was entered in the password box (the panel's part of it).
  void passwordWord(monitor::HiddenWord word);
  void showFactoryControls(bool shown);

  WriteResult commitListChoice(std::string_view list, int itemIndex);
  WriteResult commitEdit(std::string_view box, std::string_view text);
  WriteResult togglePanelBit(std::string_view panel);
  WriteResult restoreOrClear(std::string_view button, const Confirm& confirm);

  // While a program runs the program display list takes the place of the SV box: a mode shows
  // ProgDisp at that item and hides SV; nullopt brings SV back. The monitor screen's reading
  // rules call this rather than keeping their own state of these two controls.
  void showProgramDisplay(std::optional<int> mode);
  bool programDisplayShown() const { return m_panel.visible("ProgDisp"); }

  // "PID Groups Edit" and a double click on PIDitemLb open the PID group window only for a
  // model code 6 controller with firmware 2.50 or later.
  bool canOpenPidGroups() const;

 private:
  void followProgram(int slot, monitor::Kind kind);
  void followSecurity(int slot, monitor::Kind kind);

  const monitor::MonitorState& m_monitor;
  EditorState m_state;
  PanelModel m_panel;
  monitor::MonitorCommands* m_engine = nullptr;
  SecurityRules m_security;
};

}  // namespace velkor::params
