#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "sim/wire.h"

namespace velkor::sim {

// How often a controller misbehaves, each a probability 0..1 per reply.
struct FaultConfig {
  double drop = 0;          // no reply
  double corrupt = 0;       // one byte of the reply changed
  double truncate = 0;      // the reply cut short
  double garbage = 0;       // bytes after the reply
  double wrongAddress = 0;  // the reply carries another address
  double exception = 0;     // an exception reply instead of the answer
  double delay = 0;         // the reply comes late
  double split = 0;         // the reply arrives in several pieces a few milliseconds apart
  int delayMs = 2000;

  bool any() const {
    return drop > 0 || corrupt > 0 || truncate > 0 || garbage > 0 || wrongAddress > 0 ||
           exception > 0 || delay > 0 || split > 0;
  }
};

// Applies the faults of one controller with its own seeded generator, so a run repeats.
class FaultInjector {
 public:
  FaultInjector(const FaultConfig& config, std::uint32_t seed);

  // What becomes of one reply. The body is the reply before framing; the frame after it.
  struct Outcome {
    bool silent = false;
    int extraDelayMs = 0;
  };
  // Before framing: wrong address, exception reply.
  Outcome changeBody(Bytes& body);
  // After framing: corrupted byte, truncation, trailing garbage.
  void changeFrame(Bytes& frame);
  // Where a frame of this size is cut into pieces, and the gap after each piece (ms); empty
  // when it goes in one piece.
  std::vector<std::pair<std::size_t, int>> pieces(std::size_t size);

 private:
  bool happens(double p);

  FaultConfig m_config;
  std::mt19937 m_random;
};

}  // namespace velkor::sim
