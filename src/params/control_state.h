#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velkor::params {

// Colours the panel rules paint; Default leaves the widget's own palette.
enum class Colour { Default, ButtonFace, Purple };

// Everything the rules decide about one control of the parameter panel. A binder finds the widget
// by its objectName and applies the fields that make sense for its kind:
// - text: caption of a label, panel or box, contents of an edit box; for a list without a
//   selection (itemIndex -1) a non-empty text is shown in place of a selection ("N/A");
// - front: in a place shared by alternatives, the one in front (raise it, or make it the current
//   page); the others of that place have front false;
// - maxLength: edit boxes only, 0 for every other control.
struct ControlState {
  std::string text;
  bool visible = true;
  bool enabled = true;
  bool front = false;
  Colour colour = Colour::Default;
  int itemIndex = -1;
  std::vector<std::string> items;
  int maxLength = 0;
  std::string hint;

  bool operator==(const ControlState&) const = default;
};

// The parameter panel as the rules see it: one state per control name. Every rule that writes a
// control marks it touched, even with an unchanged value, because the widget may hold typed text
// or a refused list choice that the repaint must overwrite.
class PanelModel {
 public:
  using Controls = std::map<std::string, ControlState, std::less<>>;

  PanelModel() = default;
  explicit PanelModel(Controls designed) : m_controls(std::move(designed)) {}

  const Controls& controls() const { return m_controls; }
  // The state of a control; an unknown name gives an empty, hidden state.
  const ControlState& at(std::string_view name) const;
  bool has(std::string_view name) const { return m_controls.find(name) != m_controls.end(); }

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
  std::vector<std::string> takeTouched();
  // Names the rules wrote that the designed panel does not have: always a programming error.
  const std::set<std::string, std::less<>>& unknownNames() const { return m_unknown; }

 private:
  ControlState& edit(std::string_view name);

  Controls m_controls;
  std::set<std::string, std::less<>> m_touched;
  std::set<std::string, std::less<>> m_unknown;
};

}  // namespace velkor::params
