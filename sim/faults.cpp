/*
 * Every decision comes from one mt19937 seeded at construction, so the same seed and the same
 * sequence of calls repeat a run. happens draws only when p > 0, so enabling one fault shifts the
 * draws that the other faults see. changeBody acts before framing, changeFrame after it, and
 * pieces decides how the frame is delivered.
 */
#include "sim/faults.h"

#include <algorithm>

namespace velkor::sim {

FaultInjector::FaultInjector(const FaultConfig& config, std::uint32_t seed)
    : m_config(config), m_random(seed) {}

bool FaultInjector::happens(double p) {
  if (p <= 0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < p;
}

FaultInjector::Outcome FaultInjector::changeBody(Bytes& body) {
  Outcome outcome;
  // A body under 2 bytes has no function byte to test or rewrite.
  if (!m_config.any() || body.size() < 2) return outcome;
  if (happens(m_config.drop)) {
    outcome.silent = true;
    return outcome;
  }
  // A reply that is already an exception (bit 7 of the function set) is left alone.
  if (happens(m_config.exception) && (body[1] & 0x80) == 0) {
    body = exceptionBody(body[0], body[1], kIllegalData);
  }
  if (happens(m_config.wrongAddress)) {
    // 5 becomes 6, 247 becomes 247 % 247 + 1 = 1, and 0 becomes 1.
    body[0] = static_cast<std::uint8_t>(body[0] % 247 + 1);  // the next address, 247 wraps to 1
  }
  if (happens(m_config.delay)) outcome.extraDelayMs = m_config.delayMs;
  return outcome;
}

void FaultInjector::changeFrame(Bytes& frame) {
  if (!m_config.any() || frame.empty()) return;
  if (happens(m_config.corrupt)) {
    std::uniform_int_distribution<std::size_t> at(0, frame.size() - 1);
    // Only bits 0..6 are flipped.
    std::uniform_int_distribution<int> bit(0, 6);
    frame[at(m_random)] ^= static_cast<std::uint8_t>(1 << bit(m_random));
  }
  // Truncation keeps 1..size-1 bytes, so the frame never becomes empty, and a one-byte frame is
  // left whole.
  if (happens(m_config.truncate) && frame.size() > 1) {
    std::uniform_int_distribution<std::size_t> keep(1, frame.size() - 1);
    frame.resize(keep(m_random));
  }
  if (happens(m_config.garbage)) {
    std::uniform_int_distribution<int> count(1, 4);
    std::uniform_int_distribution<int> byte(0, 0x7F);
    for (int n = count(m_random); n > 0; --n)
      frame.push_back(static_cast<std::uint8_t>(byte(m_random)));
  }
}

// Cut positions are strictly inside the frame. Pairs are sorted and only the first at each offset
// is kept: (5,3),(2,1),(5,1) become (2,1),(5,1).
std::vector<std::pair<std::size_t, int>> FaultInjector::pieces(std::size_t size) {
  std::vector<std::pair<std::size_t, int>> cuts;
  if (size < 2 || !happens(m_config.split)) return cuts;
  std::uniform_int_distribution<int> count(1, 3);
  std::uniform_int_distribution<std::size_t> at(1, size - 1);
  std::uniform_int_distribution<int> gap(1, 5);
  for (int n = count(m_random); n > 0; --n) cuts.emplace_back(at(m_random), gap(m_random));
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end(),
                         [](const auto& a, const auto& b) { return a.first == b.first; }),
             cuts.end());
  return cuts;
}

}  // namespace velkor::sim
