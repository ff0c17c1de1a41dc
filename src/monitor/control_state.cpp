/*
 * Keeps control states by name and records each name's first change since the last take().
 */
#include "monitor/control_state.h"

namespace velkor::monitor {

ControlState& ControlStates::at(std::string_view name) {
  auto it = m_states.find(name);
  if (it == m_states.end()) it = m_states.emplace(std::string(name), ControlState{}).first;
  // A second at() of the same name before take() adds nothing, which keeps the order of first
  // changes.
  if (m_marked.emplace(it->first, true).second) m_changed.push_back(it->first);
  return it->second;
}

const ControlState& ControlStates::get(std::string_view name) const {
  // Returned for unset names, with every property empty.
  static const ControlState kEmpty;
  const auto it = m_states.find(name);
  return it == m_states.end() ? kEmpty : it->second;
}

std::vector<std::string> ControlStates::take() {
  std::vector<std::string> changed;
  changed.swap(m_changed);
  m_marked.clear();
  return changed;
}

}  // namespace velkor::monitor
