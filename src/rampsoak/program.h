#pragma once

#include <array>
#include <optional>
#include <string>

namespace velkor::rampsoak {

inline constexpr int kMaxPatterns = 16;
inline constexpr int kMaxEntries = 256;

// The program's shape on a controller of one model code: model code 6 keeps 16 patterns of 16
// steps with a start step and a "Stop" link; every other model 8 patterns of 8 steps.
struct ProgramShape {
  int patterns = 8;
  int steps = 8;
  bool startStep = false;  // model code 6: the program may start at another step than 0
  bool stopLink = false;   // model code 6: link 17 ends the program and stops the controller

  int endCode() const { return patterns; }  // link "End"
  int stopCode() const { return patterns + 1; }
  int entries() const { return patterns * steps; }
  int entry(int pattern, int step) const { return pattern * steps + step; }
  bool operator==(const ProgramShape&) const = default;
};
ProgramShape shapeFor(int modelCode);

// The program storage: kept for the window's whole life, filled by a read or a file and changed
// by the edit box. Start pattern, start step, last steps and links are kept as the controller or
// the file had them, also beyond the shape: every use bounds them.
struct RampSoakProgram {
  // The model code it was filled for; nothing until the first read or load.
  std::optional<int> FilledFor;
  std::array<int, kMaxEntries> SvValues{};    // tenths, signed
  std::array<int, kMaxEntries> TimeValues{};  // minutes
  std::array<int, kMaxPatterns> LastSteps{};
  std::array<int, kMaxPatterns> LoopCounts{};
  std::array<int, kMaxPatterns> LinkPatterns{};
  int StartPattern = 0;
  int StartStep = 0;

  ProgramShape shape() const { return shapeFor(FilledFor.value_or(-1)); }
  // The last step of pattern p as far as the pattern has steps.
  int lastStepWithin(int pattern, const ProgramShape& shape) const;
};

// A value in tenths as the table shows it: "25.4", "-0.5", "-19.9", "0.0".
std::string valueText(int tenths);
// A step time in minutes as two-digit hours and minutes: 30 is "00:30", 900 "15:00".
std::string timeText(int minutes);
// A link pattern as the table shows it: "Pat. 3", "End", "Stop" (model code 6).
std::string linkText(int link, const ProgramShape& shape);

}  // namespace velkor::rampsoak
