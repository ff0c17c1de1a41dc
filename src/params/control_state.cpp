#include "params/control_state.h"

#include <utility>

namespace velkor::params {

const ControlState& PanelModel::at(std::string_view name) const {
  static const ControlState missing = [] {
    ControlState c;
    c.visible = false;
    c.enabled = false;
    return c;
  }();
  const auto it = m_controls.find(name);
  return it == m_controls.end() ? missing : it->second;
}

ControlState& PanelModel::edit(std::string_view name) {
  auto it = m_controls.find(name);
  if (it == m_controls.end()) {
    m_unknown.emplace(name);
    it = m_controls.emplace(std::string(name), ControlState{}).first;
  }
  m_touched.emplace(name);
  return it->second;
}

void PanelModel::setText(std::string_view name, std::string text) {
  edit(name).text = std::move(text);
}
void PanelModel::setVisible(std::string_view name, bool visible) {
  edit(name).visible = visible;
}
void PanelModel::setEnabled(std::string_view name, bool enabled) {
  edit(name).enabled = enabled;
}
void PanelModel::setFront(std::string_view name, bool front) {
  edit(name).front = front;
}
void PanelModel::setColour(std::string_view name, Colour colour) {
  edit(name).colour = colour;
}

void PanelModel::setItemIndex(std::string_view name, int index) {
  ControlState& c = edit(name);
  c.itemIndex = index >= 0 && index < static_cast<int>(c.items.size()) ? index : -1;
  c.text.clear();
}

void PanelModel::showTextWithoutSelection(std::string_view name, std::string text) {
  ControlState& c = edit(name);
  c.itemIndex = -1;
  c.text = std::move(text);
}

void PanelModel::setItems(std::string_view name, std::vector<std::string> items) {
  ControlState& c = edit(name);
  c.items = std::move(items);
  if (c.itemIndex >= static_cast<int>(c.items.size())) c.itemIndex = -1;
}

void PanelModel::setMaxLength(std::string_view name, int length) {
  edit(name).maxLength = length;
}
void PanelModel::setHint(std::string_view name, std::string hint) {
  edit(name).hint = std::move(hint);
}

std::vector<std::string> PanelModel::takeTouched() {
  std::vector<std::string> names(m_touched.begin(), m_touched.end());
  m_touched.clear();
  return names;
}

}  // namespace velkor::params
