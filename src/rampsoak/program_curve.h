#pragma once

#include <vector>

#include "rampsoak/program.h"

namespace velkor::rampsoak {

inline constexpr int kCurveHeight = 95;

// The pens of the program curve: the frame, a pattern's first pass, its repetitions, the chain
// once it runs round again, and the end of a program that ends.
enum class CurvePen { Black, Green, Navy, Gray, Olive };

struct CurveLine {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  CurvePen pen = CurvePen::Green;
  bool operator==(const CurveLine&) const = default;
};

// The picture of the set value over time along the chain of patterns the controller would run,
// as lines to draw with a 2-pixel pen on white inside a 1-pixel black frame of width x 95.
struct CurveDrawing {
  int width = 0;
  int height = kCurveHeight;
  long long totalTime = 0;  // minutes along the chain; 0 draws only the frame
  std::vector<CurveLine> lines;
};

// Draws the program from its start pattern: each pattern's steps 0..last step, repeated loop
// count + 1 times, then its link, until a link ends the program or leads back to a pattern
// already passed. Stored values beyond the program's shape end the chain (start pattern, links)
// or are cut to it (last steps).
CurveDrawing drawCurve(const RampSoakProgram& program, const ProgramShape& shape, int width);

}  // namespace velkor::rampsoak
