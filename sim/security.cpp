#include "sim/security.h"

namespace velkor::sim {

Security::Security(int level, std::array<std::optional<std::uint16_t>, 3> keys) : m_level(level) {
  for (int k = 0; k < 3; ++k) {
    if (keys[k]) m_keys[k] = {true, *keys[k]};
  }
}

int Security::passwordMask() const {
  int mask = 0;
  for (int k = 0; k < 3; ++k) {
    if (m_keys[k].enabled) mask |= 1 << k;
  }
  return mask;
}

bool Security::write(int index, std::uint16_t value) {
  static constexpr int kLevelOfKey[] = {8, 4, 2};
  if (index >= 0 && index < 3) {
    const Key& key = m_keys[index];
    if (key.enabled && key.value == value) {
      m_level = kLevelOfKey[index];
      return true;
    }
    // "All Lock" is any other value written to the first register, but only while some key
    // can open the controller again: locking with no key enabled would lock it for good.
    if (index == 0 && passwordMask() != 0) {
      m_level = 1;
      return true;
    }
    return false;
  }
  if (index >= 3 && index < 6) {
    Key& key = m_keys[index - 3];
    if (!key.enabled) {
      key = {true, value};
      return true;
    }
    if (key.value == value) {
      key = {};
      return true;
    }
  }
  return false;
}

}  // namespace velkor::sim
