#include "rampsoak/program_curve.h"

#include <algorithm>
#include <array>

namespace velkor::rampsoak {

namespace {

constexpr int kTop = 2;
constexpr int kVerticalRoom = kCurveHeight - 5;
constexpr int kRightMargin = 30;

struct Chain {
  long long total = 0;
  int max = 0;
  int min = 0;
  int endMark = 0;  // the pattern the chain returns to, or the end code it stops at
};

class ProgramView {
 public:
  ProgramView(const RampSoakProgram& program, const ProgramShape& shape)
      : m_program(program), m_shape(shape) {}

  bool isPattern(int p) const { return p >= 0 && p < m_shape.patterns; }
  int sv(int p, int s) const { return at(m_program.SvValues, p, s); }
  int time(int p, int s) const { return std::max(0, at(m_program.TimeValues, p, s)); }
  int lastStep(int p) const { return m_program.lastStepWithin(p, m_shape); }
  int loops(int p) const { return std::max(0, m_program.LoopCounts[static_cast<std::size_t>(p)]); }
  int link(int p) const { return m_program.LinkPatterns[static_cast<std::size_t>(p)]; }

 private:
  int at(const std::array<int, kMaxEntries>& values, int p, int s) const {
    return values[static_cast<std::size_t>(m_shape.entry(p, s))];
  }
  const RampSoakProgram& m_program;
  const ProgramShape& m_shape;
};

Chain survey(const ProgramView& v, int start) {
  Chain chain;
  chain.max = chain.min = v.sv(start, 0);
  std::array<bool, kMaxPatterns> visited{};
  int p = start;
  while (v.isPattern(p) && !visited[static_cast<std::size_t>(p)]) {
    visited[static_cast<std::size_t>(p)] = true;
    long long sum = 0;
    for (int s = 0; s <= v.lastStep(p); ++s) {
      sum += v.time(p, s);
      chain.max = std::max(chain.max, v.sv(p, s));
      chain.min = std::min(chain.min, v.sv(p, s));
    }
    chain.total += sum * (v.loops(p) + 1);
    p = v.link(p);
  }
  chain.endMark = p;
  return chain;
}

// A step that leaves the curve in its pixel column draws along that column: such strokes in a
// row, in one pen, are kept as the one stroke that covers them all. Repetitions that take less
// than a pixel each would otherwise add millions of lines to every redraw.
void addLine(std::vector<CurveLine>& lines, const CurveLine& line) {
  if (line.x0 == line.x1 && !lines.empty()) {
    CurveLine& last = lines.back();
    if (last.x0 == line.x0 && last.x1 == line.x1 && last.pen == line.pen) {
      const int top = std::min({last.y0, last.y1, line.y0, line.y1});
      const int bottom = std::max({last.y0, last.y1, line.y0, line.y1});
      last.y0 = top;
      last.y1 = bottom;
      return;
    }
  }
  lines.push_back(line);
}

}  // namespace

CurveDrawing drawCurve(const RampSoakProgram& program, const ProgramShape& shape, int width) {
  CurveDrawing drawing;
  drawing.width = width;
  const ProgramView v(program, shape);
  const int start = program.StartPattern;
  if (!v.isPattern(start)) return drawing;
  const Chain chain = survey(v, start);
  drawing.totalTime = chain.total;
  if (chain.total == 0) return drawing;

  // Scales: stretched by whole factors when the range fits, else shrunk by whole factors.
  const long long range = std::max(1, chain.max - chain.min);
  auto yOf = [&](int sv) {
    const long long down = chain.max - sv;
    const long long y = range <= kVerticalRoom
                            ? down * (kVerticalRoom / range)
                            : down / ((range + kVerticalRoom - 1) / kVerticalRoom);
    return static_cast<int>(y + kTop);
  };
  const long long room = std::max(1, width - kRightMargin);
  auto xOf = [&](long long elapsed) {
    const long long x = chain.total <= room ? elapsed * (room / chain.total)
                                            : elapsed / ((chain.total + room - 1) / room);
    return static_cast<int>(std::min<long long>(x, 1LL << 30));
  };

  int x = 0;
  int y = yOf(v.sv(start, 0));
  long long elapsed = 0;
  CurvePen pen = CurvePen::Green;
  int endMarks = 0;
  int drawn = 0;
  int p = start;
  while (v.isPattern(p) && x < width && drawn < width) {
    // The end mark the second time: the chain runs round again, in gray to the edge.
    if (p == chain.endMark) {
      if (++endMarks >= 2) pen = CurvePen::Gray;
    } else if (pen != CurvePen::Gray) {
      pen = CurvePen::Green;
    }
    for (int pass = 0; pass <= v.loops(p); ++pass) {
      const int passX = x;
      const CurvePen passPen = pen;
      const long long passStart = elapsed;
      for (int s = 0; s <= v.lastStep(p); ++s) {
        if (v.time(p, s) == 0) continue;
        elapsed += v.time(p, s);
        const int nx = xOf(elapsed);
        const int ny = yOf(v.sv(p, s));
        addLine(drawing.lines, {x, y, nx, ny, pen});
        x = nx;
        y = ny;
      }
      if (pen != CurvePen::Gray) pen = CurvePen::Navy;
      // A pass that stayed in its column, in the pen of the passes after it: those draw the same
      // strokes there, already covered, for as long as they stay in it. They are skipped.
      const long long passTime = elapsed - passStart;
      if (passTime > 0 && x == passX && pen == passPen) {
        long long low = 0;
        long long high = v.loops(p) - pass;
        while (low < high) {
          const long long mid = (low + high + 1) / 2;
          if (xOf(elapsed + mid * passTime) == x) {
            low = mid;
          } else {
            high = mid - 1;
          }
        }
        elapsed += low * passTime;
        pass += static_cast<int>(low);
      }
    }
    ++drawn;
    p = v.link(p);
  }
  if (!v.isPattern(chain.endMark) && !v.isPattern(p)) {
    drawing.lines.push_back({x, y, width - 2, y, CurvePen::Olive});
  }
  return drawing;
}

}  // namespace velkor::rampsoak
