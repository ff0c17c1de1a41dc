#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace velkor::sim {

// Security of model code 2: a level (8 all, 4 read all and write SV and AT, 2 PV and SV,
// 1 all locked) and three keys that guard the levels.
class Security {
 public:
  struct Key {
    bool enabled = false;
    std::uint16_t value = 0;
  };

  Security() = default;
  Security(int level, std::array<std::optional<std::uint16_t>, 3> keys);

  int level() const { return m_level; }
  int passwordMask() const;
  // The word of register 0x4751: level << 3 | mask.
  std::uint16_t word() const { return static_cast<std::uint16_t>(m_level << 3 | passwordMask()); }

  // A write to key register 0x106B + index (0..5). False when the controller refuses it.
  bool write(int index, std::uint16_t value);

  bool locked() const { return m_level < 4; }

 private:
  int m_level = 8;
  std::array<Key, 3> m_keys{};
};

}  // namespace velkor::sim
