#include "params/param_editor.h"

#include "monitor/poll_decoder.h"
#include "params/panel_controls.h"
#include "params/panel_layout.h"
#include "params/panel_repaint.h"
#include "params/pid_groups.h"

namespace velkor::params {

ParamEditor::ParamEditor(const monitor::MonitorState& monitor)
    : m_monitor(monitor), m_panel(designedPanel()), m_security(monitor, m_panel) {}

void ParamEditor::pollReply(int slot, monitor::Kind kind, std::span<const int> words) {
  // The engine has decoded the reply into the slot record and the block; a reply too short for
  // its kind stored nothing and changes nothing here either.
  if (slot < 0 || slot >= monitor::kSlotCount) return;
  const int needed = monitor::expectedWords(m_monitor, slot, kind);
  if (needed == 0 || static_cast<int>(words.size()) < needed) return;
  EditorContext ctx = context();
  repaintAfterReply(ctx, slot, kind);
  followProgram(slot, kind);
  followSecurity(slot, kind);
}

void ParamEditor::followSecurity(int slot, monitor::Kind kind) {
  // Kinds 1 and 7 bring the level and keys; the end of a block read lays the panel out again.
  if (slot != m_monitor.SelectedSlot) return;
  if (number(kind) == 7) {
    m_security.securityPoll();
  } else if (kind == monitor::Kind::FollowUp || kind == monitor::Kind::BlockEnd) {
    m_security.showSecurity();
  }
}

void ParamEditor::followProgram(int slot, monitor::Kind kind) {
  // While a program runs its display list takes the SV box's place. It comes with the first
  // program status and stays, whatever the user chooses in it, until the program ends.
  if (slot != m_monitor.SelectedSlot) return;
  const monitor::Slot& s = m_monitor.Slots[slot];
  const bool shown = m_panel.visible("ProgDisp");
  const int k = number(kind);
  if (kind == monitor::Kind::ProgramStatus && s.ProgramRunning != 0 && !shown) {
    showProgramDisplay(s.ProgramWords[0]);
  } else if ((k == 3 || k == 5) && s.ProgramRunning == 0 && shown) {
    showProgramDisplay(std::nullopt);
  }
}

void ParamEditor::passwordWord(monitor::HiddenWord word) {
  m_state.FactoryCodeInPasswordBox = word == monitor::HiddenWord::Factory;
  EditorContext ctx = context();
  ShowPasswordWord(ctx, word);
}

void ParamEditor::panelFromStatus() {
  EditorContext ctx = context();
  ShowPanelLayout(ctx);
  m_security.showSecurity();
}

void ParamEditor::arrange() {
  EditorContext ctx = context();
  ArrangeParameterBoxes(ctx);
  m_security.showSecurity();
}

void ParamEditor::reset() {
  // The slot readings are the monitor's and are reset with it.
  m_state.Alarm3Available = false;
  m_security.cancelPassword();
}

void ParamEditor::setFactoryCodeInPasswordBox(bool holdsFactoryCode) {
  m_state.FactoryCodeInPasswordBox = holdsFactoryCode;
}

void ParamEditor::showFactoryControls(bool shown) {
  EditorContext ctx = context();
  ShowFactoryControls(ctx, shown);
}

WriteResult ParamEditor::commitListChoice(std::string_view list, int itemIndex) {
  EditorContext ctx = context();
  return CommitListChoice(ctx, list, itemIndex);
}

WriteResult ParamEditor::commitEdit(std::string_view box, std::string_view text) {
  EditorContext ctx = context();
  return CommitEdit(ctx, box, text);
}

WriteResult ParamEditor::togglePanelBit(std::string_view panel) {
  EditorContext ctx = context();
  return TogglePanelBit(ctx, panel);
}

WriteResult ParamEditor::restoreOrClear(std::string_view button, const Confirm& confirm) {
  EditorContext ctx = context();
  return RestoreOrClear(ctx, button, confirm);
}

void ParamEditor::showProgramDisplay(std::optional<int> mode) {
  m_panel.setVisible("ProgDisp", mode.has_value());
  m_panel.setVisible("SV", !mode.has_value());
  if (mode) m_panel.setItemIndex("ProgDisp", *mode);
}

bool ParamEditor::canOpenPidGroups() const {
  return params::canOpenPidGroups(m_monitor);
}

}  // namespace velkor::params
