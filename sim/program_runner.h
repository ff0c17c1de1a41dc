#pragma once

#include <cstdint>

#include "sim/model_layout.h"
#include "sim/register_table.h"

namespace velkor::sim {

// Runs the ramp/soak program kept in the registers: each step ramps from the SV it started at
// to the step's SV over the step's minutes; a pattern runs steps 0..last step, is repeated
// loop count more times, and then continues at its link pattern or ends.
class ProgramRunner {
 public:
  enum class Phase { Idle, RampUp, RampDown, Soak, Hold, Ended };

  void start(const RegisterTable& registers, const ModelLayout& layout, int startSv);
  void stop() { m_running = false; }
  void setHold(bool hold) { m_hold = hold; }

  // Moves the program on by dtMs. Ends by itself after the last pattern.
  void advance(std::int64_t dtMs, const RegisterTable& registers, const ModelLayout& layout);

  bool running() const { return m_running; }
  bool ended() const { return m_ended; }
  int sv() const { return m_sv; }
  int pattern() const { return m_pattern; }
  int step() const { return m_step; }
  std::int64_t msLeftInStep() const { return m_stepMs - m_elapsedMs; }
  Phase phase() const;

 private:
  void enterStep(const RegisterTable& registers, const ModelLayout& layout);
  bool nextStep(const RegisterTable& registers, const ModelLayout& layout);

  bool m_running = false;
  bool m_ended = false;
  bool m_hold = false;
  int m_pattern = 0;
  int m_step = 0;
  int m_loopsLeft = 0;
  int m_fromSv = 0;
  int m_toSv = 0;
  int m_sv = 0;
  std::int64_t m_stepMs = 0;
  std::int64_t m_elapsedMs = 0;
};

}  // namespace velkor::sim
