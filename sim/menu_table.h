#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace velkor::sim {

// Front-panel menu properties of model code 6: for each of the 93 items a level (0..2) and a
// hide attribute (0 hide, 1 show), reached through item codes 101..126, 201..235, 301..332.
class MenuTable {
 public:
  MenuTable();

  // Index 0..92 of an item code; nothing for a code the controller does not have.
  static std::optional<int> indexOf(int code);

  // Writes to 0x112A (hide << 12 | code, or 0x2000 | code to select an item for reading) and
  // 0x112B (level << 12 | code). False when the value names no item or an unknown property.
  bool writeHide(std::uint16_t value);
  bool writeLevel(std::uint16_t value);

  // Reads of 0x112A and 0x112B: the property of the selected item.
  std::uint16_t hideOfSelected() const { return m_hide[m_selected]; }
  std::uint16_t levelOfSelected() const { return m_level[m_selected]; }

 private:
  std::array<std::uint8_t, 93> m_level{};
  std::array<std::uint8_t, 93> m_hide{};
  int m_selected = 0;
};

}  // namespace velkor::sim
