#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/register_table.h"

namespace velkor::sim {

// The 256-byte parameter memory of model codes 0, 1 and 2, seen through the memory window.
// Bytes that hold a register are that register (a word high byte first), so the image and the
// registers always agree; the other bytes are plain memory.
class MemoryImage {
 public:
  MemoryImage() = default;
  MemoryImage(int model, std::uint16_t firmware);

  std::uint8_t byteAt(int address, const RegisterTable& registers) const;
  void setByte(int address, std::uint8_t value, RegisterTable& registers);

  // Reads step through the memory by themselves.
  std::uint16_t readNext(const RegisterTable& registers);

  bool empty() const { return m_map.empty(); }

 private:
  enum class Part { Byte, High, Low, ComWriteBits };
  struct Slot {
    std::uint16_t reg = 0;
    Part part = Part::Byte;
  };
  void mapByte(int address, std::uint16_t reg);
  void mapWord(int address, std::uint16_t reg);

  int m_model = 1;
  std::array<std::uint8_t, 256> m_raw{};
  std::array<Slot, 256> m_slots{};
  std::vector<int> m_map;  // addresses that hold a register
  int m_next = 0;
};

}  // namespace velkor::sim
