/*
 * Keeps each register's value, limits and flags in an ordered map keyed by register number. A
 * register whose low limit is below zero is signed, which decides how a written word is read
 * before clamping. Reads of unknown registers give 0, and writes to them are ignored.
 */
#include "sim/register_table.h"

#include <algorithm>

namespace velkor::sim {

void RegisterTable::define(std::uint16_t reg, int value, int lo, int hi, unsigned flags) {
  m_cells[reg] = Register{static_cast<std::uint16_t>(value & 0xFFFF), lo, hi, flags, lo < 0};
}

void RegisterTable::defineList(std::uint16_t reg, int value, int count, unsigned flags) {
  // A list of count items takes the values 0..count-1.
  define(reg, value, 0, count - 1, flags);
}

void RegisterTable::defineReadOnly(std::uint16_t reg, int value) {
  define(reg, value, 0, 0xFFFF, 0);
}

bool RegisterTable::containsAll(std::uint16_t first, int count) const {
  // A block may not run past 0xFFFF: first 0xFFFF with count 2 is refused.
  if (count < 1 || first + count - 1 > 0xFFFF) return false;
  auto it = m_cells.lower_bound(first);
  // The map is ordered, so a block without gaps is count adjacent entries starting at first.
  for (int reg = first; reg < first + count; ++reg, ++it) {
    if (it == m_cells.end() || it->first != reg) return false;
  }
  return true;
}

const Register* RegisterTable::find(std::uint16_t reg) const {
  auto it = m_cells.find(reg);
  return it == m_cells.end() ? nullptr : &it->second;
}

Register* RegisterTable::find(std::uint16_t reg) {
  auto it = m_cells.find(reg);
  return it == m_cells.end() ? nullptr : &it->second;
}

std::uint16_t RegisterTable::get(std::uint16_t reg) const {
  const Register* r = find(reg);
  return r ? r->value : 0;
}

int RegisterTable::signedValue(std::uint16_t reg) const {
  return asSigned(get(reg));
}

void RegisterTable::set(std::uint16_t reg, int value) {
  if (Register* r = find(reg)) r->value = static_cast<std::uint16_t>(value & 0xFFFF);
}

std::uint16_t RegisterTable::clamped(std::uint16_t reg, std::uint16_t written) const {
  const Register* r = find(reg);
  if (!r) return written;
  const int value = r->isSigned ? asSigned(written) : static_cast<int>(written);
  // std::max keeps clamp's bounds ordered when hi is below lo, so lo 10 with hi 5 always gives 10.
  // With lo 0 and hi 100, a written 250 gives 100.
  return static_cast<std::uint16_t>(std::clamp(value, r->lo, std::max(r->lo, r->hi)) & 0xFFFF);
}

void RegisterTable::setRange(std::uint16_t reg, int lo, int hi) {
  if (Register* r = find(reg)) {
    r->lo = lo;
    r->hi = hi;
  }
}

}  // namespace velkor::sim
