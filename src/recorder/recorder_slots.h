#pragma once

#include <array>
#include <cstdint>

#include "recorder/sample.h"

namespace velkor::recorder {

// One of the ten slots: "Device 1" .. "Device 10" on the window.
struct RecorderSlot {
  std::uint8_t address = 0;  // 0: not sampled, not drawn
  int errorCount = 0;        // failed transactions in a row
  long long failedAt = -1;   // -1 while healthy; else the sample count when it was given up
  bool chartVisible = true;
};

using RecorderSlots = std::array<RecorderSlot, kSlotCount>;

}  // namespace velkor::recorder
