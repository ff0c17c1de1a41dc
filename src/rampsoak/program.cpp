/*
 * Describes the program table shape per model and formats set values, times and links as table
 * text.
 */
#include "rampsoak/program.h"

#include <algorithm>
#include <cstdlib>

#include "comm/messages.h"

namespace velkor::rampsoak {

ProgramShape shapeFor(int modelCode) {
  // Model code 6 gets a 16 by 16 shape with both flags set; every other code 8 by 8 with both
  // cleared.
  if (modelCode == 6) return {16, 16, true, true};
  return {8, 8, false, false};
}

int RampSoakProgram::lastStepWithin(int pattern, const ProgramShape& shape) const {
  // Both the pattern index and the stored step are clamped, so a bad stored value still gives a
  // step inside the shape.
  const int stored = LastSteps[static_cast<std::size_t>(std::clamp(pattern, 0, kMaxPatterns - 1))];
  return std::clamp(stored, 0, shape.steps - 1);
}

std::string valueText(int tenths) {
  // The sign comes from tenths itself, since -5 / 10 is 0: -5 gives "-0.5", 123 gives "12.3".
  const int whole = std::abs(tenths / 10);
  const int digit = std::abs(tenths % 10);
  return (tenths < 0 ? "-" : "") + std::to_string(whole) + "." + std::to_string(digit);
}

std::string timeText(int minutes) {
  auto twoDigits = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  // Negative minutes show as 00:00; 905 gives "15:05".
  const int m = std::max(minutes, 0);
  return twoDigits(m / 60) + ":" + twoDigits(m % 60);
}

std::string linkText(int link, const ProgramShape& shape) {
  if (link == shape.endCode()) return std::string(comm::msg::End);
  if (shape.stopLink && link == shape.stopCode()) return std::string(comm::msg::TransferStop);
  return std::string(comm::msg::Pattern) + std::to_string(link);
}

}  // namespace velkor::rampsoak
