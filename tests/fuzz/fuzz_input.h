#pragma once

// The fuzz input read from the front, a field at a time. Past its end every read gives zeros, so
// a short input is still a whole scenario that ends in silence.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velkor::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data, size) {}

  bool empty() const { return m_at >= m_data.size(); }
  std::size_t remaining() const { return empty() ? 0 : m_data.size() - m_at; }

  std::uint8_t u8() { return empty() ? 0 : m_data[m_at++]; }
  // High byte first, as the controllers send words.
  std::uint16_t u16() {
    const std::uint16_t high = u8();
    return static_cast<std::uint16_t>(high << 8 | u8());
  }
  bool flag() { return (u8() & 1) != 0; }
  // Up to count bytes; fewer at the end of the input.
  std::vector<std::uint8_t> bytes(std::size_t count) {
    const std::size_t n = count < remaining() ? count : remaining();
    std::vector<std::uint8_t> out(m_data.begin() + static_cast<std::ptrdiff_t>(m_at),
                                  m_data.begin() + static_cast<std::ptrdiff_t>(m_at + n));
    m_at += n;
    return out;
  }
  std::vector<std::uint8_t> rest() { return bytes(remaining()); }

 private:
  std::span<const std::uint8_t> m_data;
  std::size_t m_at = 0;
};

}  // namespace velkor::fuzz
