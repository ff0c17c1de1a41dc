/*
 * Places the ramp/soak registers for model code 6 or the other models, records their addresses in
 * the layout and defines them with defaults. Only pattern 0 gets the four demo steps and a last
 * step of 3. Every link starts at End.
 */
#include "sim/model_layout.h"

namespace velkor::sim {

namespace {

// A short demonstration program in pattern 0: heat to 150.0, hold, cool to 50.0.
struct DemoStep {
  int sv;
  int minutes;
};
constexpr DemoStep kDemo[] = {{1500, 2}, {1500, 3}, {500, 2}, {500, 1}};

}  // namespace

void addRampSoakRegisters(ModelLayout& l, RegisterTable& r) {
  const bool m6 = l.model == 6;
  l.rsPatterns = m6 ? 16 : 8;
  l.rsEntries = m6 ? 0x1200 : 0x4780;
  l.rsLastStep = m6 ? 0x1400 : 0x4768;
  l.rsLoopCount = m6 ? 0x1410 : 0x4770;
  l.rsLinkPattern = m6 ? 0x1420 : 0x4778;
  l.rsStartPattern = 0x4767;
  l.rsStartStep = m6 ? 0x4760 : 0;
  l.rsCommit = m6 ? 0x1129 : 0;

  const int n = l.rsPatterns;
  const int endCode = n;  // link value "End"; model code 6 also has n + 1 "Stop"
  for (int p = 0; p < n; ++p) {
    // A pattern has n steps, so its last step can be 0..n-1.
    r.define(static_cast<std::uint16_t>(l.rsLastStep + p), p == 0 ? 3 : 0, 0, n - 1);
    r.define(static_cast<std::uint16_t>(l.rsLoopCount + p), 0, 0, 99);
    r.define(static_cast<std::uint16_t>(l.rsLinkPattern + p), endCode, 0, m6 ? n + 1 : n);
  }
  // There are n * n entries of two registers each. With 16 patterns they fill 0x1200..0x13FF,
  // right below rsLastStep at 0x1400.
  for (int j = 0; j < n * n; ++j) {
    const int step = j < 4 ? j : -1;
    r.define(static_cast<std::uint16_t>(l.rsEntries + 2 * j), step >= 0 ? kDemo[step].sv : 0, -1999,
             9999);
    r.define(static_cast<std::uint16_t>(l.rsEntries + 2 * j + 1),
             step >= 0 ? kDemo[step].minutes : 0, 0, 5999);
  }
  r.define(0x4767, 0, 0, n - 1);
  if (m6) {
    r.define(0x4760, 0, 0, n - 1);
    r.defineReadOnly(0x4761, 0);
  }
}

}  // namespace velkor::sim
