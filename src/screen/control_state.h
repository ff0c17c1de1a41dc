#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velkor::screen {

// The named colours the windows use. Default leaves the control's designed look; ButtonFace
// takes it back to the plain face after another colour.
enum class Colour {
  Default,
  ButtonFace,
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

// One property of a control that a rule may set; unset, the control keeps what it shows. There
// is deliberately no conversion to bool: `if (state.visible)` would ask whether it is set, not
// whether the control is visible.
template <typename T>
class Setting {
 public:
  Setting() = default;
  Setting(T value) : m_value(std::move(value)) {}  // NOLINT: `state.visible = true` reads well
  template <typename U>
  requires std::is_constructible_v<T, U&&> &&
      (!std::is_same_v<std::decay_t<U>, Setting>)Setting(U&& value)
      : m_value(T(std::forward<U>(value))) {}

  bool isSet() const { return m_value.has_value(); }
  const T& operator*() const { return *m_value; }
  T& operator*() { return *m_value; }
  const T* operator->() const { return &*m_value; }
  T* operator->() { return &*m_value; }
  T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
  void reset() { m_value.reset(); }

  friend bool operator==(const Setting& a, const Setting& b) { return a.m_value == b.m_value; }
  // Set, and equal to the value: `state.visible == true`, `state.text == "N/A"`.
  template <typename U>
  requires(!std::is_same_v<std::decay_t<U>, Setting>) && requires(const T& t, const U& u) {
    t == u;
  }
  friend bool operator==(const Setting& a, const U& b) {
    return a.m_value.has_value() && *a.m_value == b;
  }

 private:
  std::optional<T> m_value;
};

// What the rules want of one control, found by its objectName. A binder applies what is set:
// - text: caption of a label, button or box, contents of an edit box; for a list without a
//   selection (itemIndex -1) a text is shown in place of a selection ("N/A");
// - front: in a place shared by alternatives, the one in front (raised, or the current page);
// - value: a gauge's position, maximum: its end; itemIndex: a list's selection, a table's selected
//   row (-1: none); items: a list's entries, or a table's cells row by row;
// - offsetX: design pixels from the designed place.
struct ControlState {
  Setting<std::string> text;
  Setting<bool> visible;
  Setting<bool> enabled;
  Setting<bool> checked;
  Setting<bool> front;
  Setting<Colour> colour;      // lamp, frame, bar or background colour
  Setting<Colour> textColour;  // label or caption colour
  Setting<int> fontSize;       // pixels
  Setting<Align> align;
  Setting<int> value;
  Setting<int> maximum;
  Setting<int> itemIndex;
  Setting<std::vector<std::string>> items;
  Setting<int> maxLength;  // edit boxes
  Setting<int> offsetX;
  Setting<std::string> hint;

  bool operator==(const ControlState&) const = default;
};

// The control states of one window by name, with the names changed since the last take(), and
// the names a rule wrote that the window does not have (when the window's names are known).
class ControlStates {
 public:
  ControlStates() = default;
  // States known from the start (a window's designed look); these names are the window's own.
  explicit ControlStates(std::map<std::string, ControlState, std::less<>> designed);

  // The state of name, marked changed: the caller is about to set something.
  ControlState& at(std::string_view name);
  // The state of name as it stands (empty when never set).
  const ControlState& get(std::string_view name) const;
  bool has(std::string_view name) const { return m_states.find(name) != m_states.end(); }
  const std::map<std::string, ControlState, std::less<>>& all() const { return m_states; }

  // The names changed since the last call, in the order of their first change.
  std::vector<std::string> take();
  bool pending() const { return !m_changed.empty(); }

  // Names a rule wrote that are outside the window's known names: always a programming error.
  void setKnownNames(std::set<std::string, std::less<>> names) { m_known = std::move(names); }
  const std::set<std::string, std::less<>>& unknownNames() const { return m_unknown; }

 private:
  std::map<std::string, ControlState, std::less<>> m_states;
  std::vector<std::string> m_changed;
  std::set<std::string, std::less<>> m_marked;  // names in m_changed
  std::set<std::string, std::less<>> m_known;   // empty: not checked
  std::set<std::string, std::less<>> m_unknown;
};

}  // namespace velkor::screen
