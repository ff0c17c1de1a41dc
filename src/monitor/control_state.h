#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkor::monitor {

// The named colours the screens use.
enum class Colour {
  Black,
  White,
  Gray,
  Silver,
  Red,
  Lime,
  Yellow,
  Blue,
  Navy,
  Teal,
  Green,
  SkyBlue,
  Fuchsia,
  MoneyGreen,
  Cream,
  Purple,
};

enum class Align { Left, Centre, Right };

// What the screen rules want of one control. A property left empty keeps the control's designed
// look; a binder applies only what is set.
struct ControlState {
  std::optional<std::string> text;
  std::optional<bool> visible;
  std::optional<bool> enabled;
  std::optional<bool> checked;
  std::optional<bool> front;         // raised above (true) or sent behind (false) its siblings
  std::optional<Colour> colour;      // lamp, frame, bar or background colour
  std::optional<Colour> textColour;  // label or caption colour
  std::optional<int> fontSize;       // pixels
  std::optional<Align> align;
  std::optional<int> value;    // gauge position, list item index
  std::optional<int> offsetX;  // design pixels from the designed place
  std::optional<std::string> hint;
};

// Control states by control name, with the names changed since the last take().
class ControlStates {
 public:
  // The state of name, marked changed: the caller is about to set something.
  ControlState& at(std::string_view name);
  // The state of name as it stands (empty when never set).
  const ControlState& get(std::string_view name) const;
  bool has(std::string_view name) const { return m_states.count(std::string(name)) != 0; }

  // The names changed since the last call, in the order of their first change.
  std::vector<std::string> take();
  bool pending() const { return !m_changed.empty(); }

 private:
  std::map<std::string, ControlState, std::less<>> m_states;
  std::vector<std::string> m_changed;
  std::map<std::string, bool, std::less<>> m_marked;  // names in m_changed
};

}  // namespace velkor::monitor
