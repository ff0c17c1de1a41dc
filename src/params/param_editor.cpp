#include "params/param_editor.h"

#include "params/panel_controls.h"
#include "params/panel_layout.h"
#include "params/panel_repaint.h"
#include "params/reply_decoders.h"

namespace velkor::params {

namespace {
constexpr int kFirstParameterKind = 12;
}  // namespace

ParamEditor::ParamEditor(monitor::MonitorState& monitor)
    : m_monitor(monitor), m_panel(designedPanel()) {}

void ParamEditor::pollReply(int slot, int kind, std::span<const int> words) {
  if (slot < 0 || slot >= monitor::kSlotCount) return;
  const bool stored = kind >= kFirstParameterKind
                          ? storeParameters(m_monitor, m_state, slot, kind, words)
                          : storeLiveState(m_monitor, m_state, slot, kind, words);
  if (!stored) return;
  EditorContext ctx = context();
  repaintAfterReply(ctx, slot, kind);
}

void ParamEditor::panelFromStatus() {
  EditorContext ctx = context();
  ShowPanelLayout(ctx);
}

void ParamEditor::arrange() {
  EditorContext ctx = context();
  ArrangeParameterBoxes(ctx);
}

void ParamEditor::reset() {
  resetEditorSlots(m_state);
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
  const monitor::Slot& s = m_monitor.selected();
  return s.modelCode() == 6 && s.FirmwareVersion >= kPidGroupFirmware;
}

}  // namespace velkor::params
