#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "recorder/sample.h"

namespace velkor::recorder {

// The samples of a loaded recording that replay can reach now: samples windowStart ..
// windowEnd - 1 at indexes 0 .. n - 1. A binary file is held 4096 samples at a time and read
// again as replay leaves the window; a CSV file is held whole.
struct ReplayStore {
  static constexpr long long kWindowSamples = 4096;

  std::vector<std::array<int, kSlotCount>> values;  // tenths, or kErrorMarker
  std::vector<TimeBytes> times;
  long long total = 0;  // samples in the file
  long long windowStart = 0;
  long long windowEnd = 0;

  bool holds(long long position) const { return position >= windowStart && position < windowEnd; }
  // position must be held.
  int value(long long position, int slot) const {
    return values[static_cast<std::size_t>(position - windowStart)][static_cast<std::size_t>(slot)];
  }
  const TimeBytes& time(long long position) const {
    return times[static_cast<std::size_t>(position - windowStart)];
  }
  void clear() { *this = ReplayStore{}; }
};

}  // namespace velkor::recorder
