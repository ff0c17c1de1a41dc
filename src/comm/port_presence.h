#pragma once

#include <array>

namespace velkor::comm {

inline constexpr int kMaxComNumber = 12;
// The COM number a default settings word names when no port is present at all.
inline constexpr int kNoComPort = 13;

// Which COM numbers exist on this machine, indexed 0..12; COM0 is never present.
class PortPresence {
 public:
  bool present(int com) const { return com >= 1 && com <= kMaxComNumber && m_present[com]; }
  void mark(int com) {
    if (com >= 1 && com <= kMaxComNumber) m_present[com] = true;
  }
  void clear() { m_present.fill(false); }
  // The lowest COM number present, or kNoComPort.
  int lowest() const {
    for (int com = 1; com <= kMaxComNumber; ++com) {
      if (m_present[com]) return com;
    }
    return kNoComPort;
  }
  bool any() const { return lowest() != kNoComPort; }

 private:
  std::array<bool, kMaxComNumber + 1> m_present{};
};

}  // namespace velkor::comm
