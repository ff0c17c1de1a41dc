/*
 * Keeps control states by name and lists, in first-write order, the names written since the last
 * take, noting writes to names outside the known set.
 */
#include "screen/control_state.h"

namespace velkor::screen {

ControlStates::ControlStates(std::map<std::string, ControlState, std::less<>> designed)
    : m_states(std::move(designed)) {
  for (const auto& [name, state] : m_states) m_known.insert(name);
}

ControlState& ControlStates::at(std::string_view name) {
  auto it = m_states.find(name);
  if (it == m_states.end()) {
    // With no known names nothing is checked; an unknown name is still stored so the write lands.
    if (!m_known.empty() && m_known.find(name) == m_known.end()) m_unknown.emplace(name);
    it = m_states.emplace(std::string(name), ControlState{}).first;
  }
  // m_marked keeps each name in m_changed once.
  if (m_marked.emplace(it->first).second) m_changed.push_back(it->first);
  return it->second;
}

const ControlState& ControlStates::get(std::string_view name) const {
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

}  // namespace velkor::screen
