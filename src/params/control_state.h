#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "screen/control_state.h"

namespace velkor::params {

using screen::Colour;
using screen::ControlState;

// The parameter panel as the rules see it: one state per control name, every field known (the
// designed panel fills what it leaves open). Every rule that writes a control marks it changed,
// even with an unchanged value, because the widget may hold typed text or a refused list choice
// that the repaint must overwrite.
class PanelModel {
 public:
  using Controls = std::map<std::string, ControlState, std::less<>>;

  PanelModel() = default;
  explicit PanelModel(Controls designed);

  const screen::ControlStates& states() const { return m_states; }
  screen::ControlStates& states() { return m_states; }
  const Controls& controls() const { return m_states.all(); }
  // The state of a control; an unknown name gives an empty, hidden state.
  const ControlState& at(std::string_view name) const;
  bool has(std::string_view name) const { return m_states.has(name); }

  // What the rules read back of a control.
  bool visible(std::string_view name) const { return at(name).visible.valueOr(false); }
  int itemIndex(std::string_view name) const { return at(name).itemIndex.valueOr(-1); }
  std::string text(std::string_view name) const { return at(name).text.valueOr({}); }
  std::vector<std::string> items(std::string_view name) const { return at(name).items.valueOr({}); }

  void setText(std::string_view name, std::string text);
  void setVisible(std::string_view name, bool visible);
  void setEnabled(std::string_view name, bool enabled);
  void setFront(std::string_view name, bool front);
  void setColour(std::string_view name, Colour colour);
  // An index outside the item list leaves the list without a selection; any text is cleared.
  void setItemIndex(std::string_view name, int index);
  // A list showing a text instead of a selection.
  void showTextWithoutSelection(std::string_view name, std::string text);
  void setItems(std::string_view name, std::vector<std::string> items);
  void setMaxLength(std::string_view name, int length);
  void setHint(std::string_view name, std::string hint);

  // Names written since the last call, for a binder that repaints only those.
  std::vector<std::string> takeTouched() { return m_states.take(); }
  // Names the rules wrote that the designed panel does not have: always a programming error.
  const std::set<std::string, std::less<>>& unknownNames() const { return m_states.unknownNames(); }

 private:
  screen::ControlStates m_states;
};

}  // namespace velkor::params
