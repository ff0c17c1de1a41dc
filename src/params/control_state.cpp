/*
 * Holds the parameter panel's control states and the setters the panel rules use to write them.
 * The constructor fills every field the design leaves unset, so readers get known values; setters
 * write through m_states.at, and takeTouched later hands back the names written. at() answers an
 * unknown name with one shared hidden, disabled state instead of failing.
 */
#include "params/control_state.h"

#include <utility>

namespace velkor::params {

namespace {
// What a control of the designed panel is unless its design says otherwise.
void fillDesignedDefaults(ControlState& c) {
  // A list without a selection shows its text in place of one; captions stay the form's.
  if (!c.text.isSet() && c.items.isSet()) c.text = std::string();
  if (!c.visible.isSet()) c.visible = true;
  if (!c.enabled.isSet()) c.enabled = true;
  if (!c.front.isSet()) c.front = false;
  if (!c.colour.isSet()) c.colour = Colour::Default;
  // -1 means no selection, the same value setItemIndex uses for an index out of range.
  if (!c.itemIndex.isSet()) c.itemIndex = -1;
  if (!c.items.isSet()) c.items = std::vector<std::string>();
  if (!c.maxLength.isSet()) c.maxLength = 0;
}
}  // namespace

PanelModel::PanelModel(Controls designed) {
  for (auto& [name, state] : designed) fillDesignedDefaults(state);
  m_states = screen::ControlStates(std::move(designed));
}

const ControlState& PanelModel::at(std::string_view name) const {
  // One static state serves every unknown name; apart from visible and enabled its fields stay
  // unset.
  static const ControlState missing = [] {
    ControlState c;
    c.visible = false;
    c.enabled = false;
    return c;
  }();
  return m_states.has(name) ? m_states.get(name) : missing;
}

void PanelModel::setText(std::string_view name, std::string text) {
  m_states.at(name).text = std::move(text);
}
void PanelModel::setVisible(std::string_view name, bool visible) {
  m_states.at(name).visible = visible;
}
void PanelModel::setEnabled(std::string_view name, bool enabled) {
  m_states.at(name).enabled = enabled;
}
void PanelModel::setFront(std::string_view name, bool front) {
  m_states.at(name).front = front;
}
void PanelModel::setColour(std::string_view name, Colour colour) {
  ControlState& c = m_states.at(name);
  c.colour = colour;
  // A coloured panel carries white text; the plain face its own.
  c.textColour = colour == Colour::Purple ? Colour::White : Colour::Default;
}

void PanelModel::setItemIndex(std::string_view name, int index) {
  ControlState& c = m_states.at(name);
  const int count = static_cast<int>(c.items.valueOr({}).size());
  // Example: with 3 items, index 3 or -2 both become -1; the text is cleared either way so the
  // list shows its selection.
  c.itemIndex = index >= 0 && index < count ? index : -1;
  c.text = std::string();
}

void PanelModel::showTextWithoutSelection(std::string_view name, std::string text) {
  ControlState& c = m_states.at(name);
  // Dropping the selection lets the text show in its place.
  c.itemIndex = -1;
  c.text = std::move(text);
}

void PanelModel::setItems(std::string_view name, std::vector<std::string> items) {
  ControlState& c = m_states.at(name);
  c.items = std::move(items);
  // An unset index counts as -1; a selection past the new end is dropped, so shrinking from 5
  // items to 2 with index 4 leaves -1.
  if (c.itemIndex.valueOr(-1) >= static_cast<int>(c.items->size())) c.itemIndex = -1;
}

void PanelModel::setMaxLength(std::string_view name, int length) {
  m_states.at(name).maxLength = length;
}
void PanelModel::setHint(std::string_view name, std::string hint) {
  m_states.at(name).hint = std::move(hint);
}

}  // namespace velkor::params
