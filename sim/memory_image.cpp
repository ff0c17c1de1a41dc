/*
 * Presents a 256-byte parameter memory as a window onto registers. m_slots maps an address to a
 * register and the part it shows: high byte, low byte, whole byte, or model code 0's combined
 * status bits. Unmapped addresses read and write m_raw. Reads and writes go straight to the
 * RegisterTable, so mapped values are not kept here. The map depends on the model code and, for
 * model code 1, on the firmware. readNext walks the addresses in turn.
 */
#include "sim/memory_image.h"

namespace velkor::sim {

MemoryImage::MemoryImage(int model, std::uint16_t firmware) : m_model(model) {
  // Plain memory starts with a recognisable filler.
  for (int a = 0; a < 256; ++a) m_raw[a] = static_cast<std::uint8_t>(a ^ 0x5A);
  if (model == 0) {
    // This slot is set directly because mapByte would mark it as a whole byte.
    m_slots[0x0A] = {0x470F, Part::ComWriteBits};
    m_map.push_back(0x0A);
    mapByte(0x0B, 0x4731);
    mapByte(0x0C, 0x4710);
    mapByte(0x0D, 0x4711);
    mapByte(0x1C, 0x4712);
    mapByte(0x1E, 0x4713);
    mapByte(0x1D, 0x470E);
    mapByte(0x0E, 0x4715);
    mapByte(0x0F, 0x4716);
    const int words[] = {0x00, 0x02, 0x04, 0x06, 0x08};
    for (int i = 0; i < 5; ++i) mapWord(words[i], static_cast<std::uint16_t>(0x4701 + i));
    for (int i = 0; i < 6; ++i) mapWord(0x10 + 2 * i, static_cast<std::uint16_t>(0x4706 + i));
    return;
  }
  // Only the low byte of 0x4717 is mapped, at 0x0C.
  m_slots[0x0C] = {0x4717, Part::Low};
  m_map.push_back(0x0C);
  mapByte(0x0E, 0x4718);
  mapByte(0x0F, 0x4719);
  mapByte(0x10, 0x4720);
  mapByte(0x11, 0x4721);
  mapWord(0x18, 0x4701);
  mapWord(0x14, 0x4704);
  mapWord(0x16, 0x4705);
  const int pidWords[] = {0x1A, 0x1C, 0x1E, 0x20, 0x22, 0x28, 0x2A, 0x24, 0x26};
  for (int i = 0; i < 9; ++i) mapWord(pidWords[i], static_cast<std::uint16_t>(0x470C + i));
  if (model == 1) {
    mapByte(0x13, 0x471A);
    mapByte(0x30, 0x471B);
    mapByte(0x31, 0x471C);
    // Firmware 0x0150 and later keeps 0x471D as a word at 0x38/0x39; earlier firmware keeps one
    // byte at 0x32.
    if (firmware >= 0x0150) {
      mapWord(0x38, 0x471D);
    } else {
      mapByte(0x32, 0x471D);
    }
    mapByte(0x0D, 0x471E);
    mapByte(0x33, 0x471F);
    mapByte(0x12, 0x4722);
    const int alarmWords[] = {0x00, 0x02, 0x04, 0x06, 0x08, 0x0A};
    for (int i = 0; i < 6; ++i) mapWord(alarmWords[i], static_cast<std::uint16_t>(0x4706 + i));
    mapByte(0x34, 0x1017);
    mapByte(0xB3, 0x4756);
  } else {
    mapByte(0x36, 0x471A);
    mapByte(0x30, 0x471B);
    mapByte(0x31, 0x471C);
    mapByte(0x37, 0x471F);
    const int alarmWords[] = {0x00, 0x02, 0x04, 0x06};
    for (int i = 0; i < 4; ++i) mapWord(alarmWords[i], static_cast<std::uint16_t>(0x4706 + i));
    mapWord(0x64, 0x4702);
    mapWord(0x66, 0x4703);
  }
}

void MemoryImage::mapByte(int address, std::uint16_t reg) {
  m_slots[address] = {reg, Part::Byte};
  m_map.push_back(address);
}

void MemoryImage::mapWord(int address, std::uint16_t reg) {
  m_slots[address] = {reg, Part::High};
  m_slots[address + 1] = {reg, Part::Low};
  m_map.push_back(address);
  m_map.push_back(address + 1);
}

std::uint8_t MemoryImage::byteAt(int address, const RegisterTable& registers) const {
  // Addresses wrap into 0..255: 0x123 reads 0x23.
  address &= 0xFF;
  const Slot& slot = m_slots[address];
  // A register number of 0 marks an unmapped address.
  if (slot.reg == 0) return m_raw[address];
  const std::uint16_t value = registers.get(slot.reg);
  switch (slot.part) {
    case Part::High:
      return static_cast<std::uint8_t>(value >> 8);
    case Part::ComWriteBits:
      // Model code 0: the status nibble, bit 0 being "Com. Write".
      return static_cast<std::uint8_t>((value & 0x0E) | (registers.get(0x471A) & 1));
    default:
      return static_cast<std::uint8_t>(value & 0xFF);
  }
}

void MemoryImage::setByte(int address, std::uint8_t value, RegisterTable& registers) {
  address &= 0xFF;
  const Slot& slot = m_slots[address];
  if (slot.reg == 0) {
    m_raw[address] = value;
    return;
  }
  const std::uint16_t old = registers.get(slot.reg);
  switch (slot.part) {
    case Part::High:
      // Writing the high byte keeps the low one: old 0x1234 with 0xAB becomes 0xAB34.
      registers.set(slot.reg, (old & 0x00FF) | (value << 8));
      break;
    case Part::Low:
      registers.set(slot.reg, (old & 0xFF00) | value);
      break;
    case Part::ComWriteBits:
      // The low nibble is stored, and bit 0 also goes to 0x471A, matching how byteAt reads it.
      registers.set(slot.reg, value & 0x0F);
      registers.set(0x471A, value & 1);
      break;
    case Part::Byte:
      // A byte slot replaces the whole register, so its high byte is cleared.
      registers.set(slot.reg, value);
      break;
  }
}

std::uint16_t MemoryImage::readNext(const RegisterTable& registers) {
  const int address = m_next;
  m_next = (m_next + 1) & 0xFF;
  // The address goes in the high byte: address 0x10 holding 0x3C gives 0x103C, and the next
  // address after 0xFF is 0.
  return static_cast<std::uint16_t>(address << 8 | byteAt(address, registers));
}

}  // namespace velkor::sim
