/*
 * Steps the ramp/soak program through entries that the layout places in the register table. start
 * picks the pattern, the step and the loop count, and advance adds elapsed time and crosses step
 * boundaries through nextStep. Between boundaries the SV is interpolated linearly from the value
 * the step started at.
 */
#include "sim/program_runner.h"

namespace velkor::sim {

namespace {

int entrySv(const RegisterTable& r, const ModelLayout& l, int p, int s) {
  // Each pattern has rsPatterns steps of two registers each, so with 8 patterns, pattern 1 step 2
  // is entry 10 and its SV sits at rsEntries + 20.
  return r.signedValue(static_cast<std::uint16_t>(l.rsEntries + 2 * (p * l.rsPatterns + s)));
}

int entryMinutes(const RegisterTable& r, const ModelLayout& l, int p, int s) {
  return r.get(static_cast<std::uint16_t>(l.rsEntries + 2 * (p * l.rsPatterns + s) + 1));
}

}  // namespace

void ProgramRunner::start(const RegisterTable& r, const ModelLayout& l, int startSv) {
  if (l.rsPatterns == 0) return;
  m_running = true;
  m_ended = false;
  m_hold = false;
  m_pattern = r.get(l.rsStartPattern) % l.rsPatterns;
  // Only a layout with a start step register starts part way into the pattern; the others start at
  // step 0.
  m_step = l.rsStartStep ? r.get(l.rsStartStep) % l.rsPatterns : 0;
  m_loopsLeft = r.get(static_cast<std::uint16_t>(l.rsLoopCount + m_pattern));
  m_sv = startSv;
  enterStep(r, l);
}

void ProgramRunner::enterStep(const RegisterTable& r, const ModelLayout& l) {
  m_fromSv = m_sv;
  m_toSv = entrySv(r, l, m_pattern, m_step);
  m_stepMs = static_cast<std::int64_t>(entryMinutes(r, l, m_pattern, m_step)) * 60000;
  m_elapsedMs = 0;
}

bool ProgramRunner::nextStep(const RegisterTable& r, const ModelLayout& l) {
  m_sv = m_toSv;
  const int last = r.get(static_cast<std::uint16_t>(l.rsLastStep + m_pattern));
  if (m_step < last) {
    ++m_step;
  } else if (m_loopsLeft > 0) {
    --m_loopsLeft;
    m_step = 0;
  } else {
    const int link = r.get(static_cast<std::uint16_t>(l.rsLinkPattern + m_pattern));
    // A link of rsPatterns or more is not a pattern and ends the program.
    if (link >= l.rsPatterns) {
      m_running = false;
      m_ended = true;
      return false;
    }
    m_pattern = link;
    m_step = 0;
    m_loopsLeft = r.get(static_cast<std::uint16_t>(l.rsLoopCount + m_pattern));
  }
  enterStep(r, l);
  return true;
}

void ProgramRunner::advance(std::int64_t dtMs, const RegisterTable& r, const ModelLayout& l) {
  if (!m_running || m_hold) return;
  m_elapsedMs += dtMs;
  // Steps of zero minutes pass at once; a bound keeps a program of only such steps finite.
  for (int guard = 0; m_elapsedMs >= m_stepMs && guard < 4096; ++guard) {
    // The time past the step's end is carried into the next step, so no time is lost at a
    // boundary.
    const std::int64_t over = m_elapsedMs - m_stepMs;
    if (!nextStep(r, l)) return;
    m_elapsedMs = over;
  }
  // This is reached only when the guard ran out. It also keeps m_stepMs above zero for the
  // division below.
  if (m_elapsedMs >= m_stepMs) {
    m_running = false;
    m_ended = true;
    return;
  }
  // From 1000 to 1500 over 120000 ms, 30000 ms in gives 1000 + 500 * 30000 / 120000 = 1125.
  m_sv = m_fromSv + static_cast<int>((m_toSv - m_fromSv) * m_elapsedMs / m_stepMs);
}

ProgramRunner::Phase ProgramRunner::phase() const {
  if (m_ended) return Phase::Ended;
  if (!m_running) return Phase::Idle;
  if (m_hold) return Phase::Hold;
  if (m_toSv > m_fromSv) return Phase::RampUp;
  if (m_toSv < m_fromSv) return Phase::RampDown;
  return Phase::Soak;
}

}  // namespace velkor::sim
