/*
 * Maps item codes from three groups onto indexes 0..92 and keeps one level byte and one hide byte
 * per item. A write carries the property in its top four bits and the item code in the low twelve.
 * Property 2 on the hide register selects which item the two reads report.
 */
#include "sim/menu_table.h"

namespace velkor::sim {

MenuTable::MenuTable() {
  for (int i = 0; i < 93; ++i) {
    // Indexes 0..25 (group 1) start at level 0, 26..60 (group 2) at level 1 and 61..92 (group 3)
    // at level 2, and every item starts shown.
    m_level[i] = static_cast<std::uint8_t>(i < 26 ? 0 : i < 61 ? 1 : 2);
    m_hide[i] = 1;
  }
}

std::optional<int> MenuTable::indexOf(int code) {
  const int group = code / 100;
  const int row = code % 100;
  if (group == 1 && row >= 1 && row <= 26) return row - 1;
  // Group 2 follows group 1's 0..25, so 201 gives 26 and 235 gives 60.
  if (group == 2 && row >= 1 && row <= 35) return 25 + row;
  if (group == 3 && row >= 1 && row <= 32) return 60 + row;
  return std::nullopt;
}

bool MenuTable::writeHide(std::uint16_t value) {
  const auto index = indexOf(value & 0x0FFF);
  const int property = value >> 12;
  if (!index || property > 2) return false;
  if (property == 2) {
    m_selected = *index;
  } else {
    m_hide[*index] = static_cast<std::uint8_t>(property);
  }
  return true;
}

bool MenuTable::writeLevel(std::uint16_t value) {
  const auto index = indexOf(value & 0x0FFF);
  const int property = value >> 12;
  if (!index || property > 2) return false;
  m_level[*index] = static_cast<std::uint8_t>(property);
  return true;
}

}  // namespace velkor::sim
