#pragma once

#include <cstdint>
#include <map>

namespace velkor::sim {

// What a register allows besides being read.
enum RegisterFlag : unsigned {
  kWritable = 1,        // function 6 stores it (clamped to its range)
  kFactory = 2,         // only the one write right after the factory unlock
  kAlwaysWritable = 4,  // accepted while "Com. Write" is disabled
};

struct Register {
  std::uint16_t value = 0;
  int lo = 0;  // range of the stored value
  int hi = 0xFFFF;
  unsigned flags = 0;
  bool isSigned = false;  // the word is two's complement (its first range reached below 0)
};

// The 16-bit holding registers of one controller. A register that is not defined does not
// exist: reading or writing it is an illegal address.
class RegisterTable {
 public:
  // A writable register with its default and range.
  void define(std::uint16_t reg, int value, int lo, int hi, unsigned flags = kWritable);
  // A writable list register: items 0..count-1.
  void defineList(std::uint16_t reg, int value, int count, unsigned flags = kWritable);
  // A register the controller computes; writes are refused.
  void defineReadOnly(std::uint16_t reg, int value);

  bool contains(std::uint16_t reg) const { return m_cells.count(reg) != 0; }
  // True when all count registers from first on exist (one search, then a walk).
  bool containsAll(std::uint16_t first, int count) const;
  const Register* find(std::uint16_t reg) const;
  Register* find(std::uint16_t reg);

  std::uint16_t get(std::uint16_t reg) const;  // 0 for a register that does not exist
  int signedValue(std::uint16_t reg) const;
  void set(std::uint16_t reg, int value);  // raw store of the low 16 bits; defines nothing

  // The value the controller keeps when value is written: clamped to the register's range,
  // reading the word as signed when the range is.
  std::uint16_t clamped(std::uint16_t reg, std::uint16_t written) const;
  // Narrows the range of a defined register (limits that depend on other registers).
  void setRange(std::uint16_t reg, int lo, int hi);

 private:
  std::map<std::uint16_t, Register> m_cells;
};

inline int asSigned(std::uint16_t w) {
  return static_cast<std::int16_t>(w);
}

}  // namespace velkor::sim
