/*
 * Simulates the controlled process in fixed 100 ms steps. advanceTo turns elapsed time into whole
 * steps. Each stepProcess clears an expired at state, runs the ramp/soak program, moves the PV
 * toward a target through a first-order lag, stores a noisy reported PV, and then derives the
 * output levels and the LED word. All shared state lives in the register table and the m_ fields,
 * so a register changed by a request takes effect on the next step. Model codes 0 and 6 use their
 * own register meanings for alarm modes, output assignment and lamps.
 */
#include <algorithm>
#include <cmath>

#include "sim/controller.h"

namespace velkor::sim {

namespace {

constexpr int kStepMs = 100;
constexpr double kAmbient = 250;  // 25.0 degrees
// Catching up after a long pause runs at most this many steps; the rest is skipped.
constexpr std::int64_t kMaxCatchUpSteps = 6000;

// Values of the run state register as this file reads and writes them.
enum RunState { kStop = 0, kRun = 1, kStopProgram = 2, kHoldProgram = 3 };
// Values of the control method register.
enum ControlMethod { kPid = 0, kOnOff = 1, kManual = 2, kRampSoak = 3 };

}  // namespace

// Only the fields that are given change anything. If both alarm1Off and alarm1Above are set,
// alarm1Above wins because it is applied later.
void Controller::applyProcessSetup(const ProcessSetup& setup) {
  const ModelLayout& l = m_layout;
  if (setup.setValue) m_registers.set(l.sv, *setup.setValue);
  if (setup.processValue) {
    m_pv = *setup.processValue;
    m_registers.set(l.pv, *setup.processValue);
  }
  // The lag is at least 1 s, so the divisor in the PV update is never zero: a lag of 0 becomes
  // 1000 ms.
  if (setup.lagSeconds) m_lagMs = std::max(1, *setup.lagSeconds) * 1000.0;
  if (setup.alarm1Off) m_registers.set(l.alarmMode[0], 0);
  if (setup.alarm1Above) {
    // Absolute high alarm: mode 5 on model code 6, mode 6 on the others.
    m_registers.set(l.alarmMode[0], l.model == 6 ? 5 : 6);
    m_registers.set(l.alarmUp[0], *setup.alarm1Above);
  }
  // A layout with no ramp/soak patterns ignores runProgram.
  if (setup.runProgram && l.rsPatterns > 0) {
    m_registers.set(l.rsLoopCount, 99);
    // The layout's svControl register is used when it exists (non-zero). Otherwise the control
    // method is set to ramp/soak. updateProgram tests the same pair to decide program mode.
    if (l.svControl)
      m_registers.set(l.svControl, 2);
    else
      m_registers.set(l.controlMethod, kRampSoak);
    // The program starts at the first step, as when the user switches to run.
    m_registers.set(l.runState, kRun);
  }
}

// The first call only sets the clock. The clock moves in whole steps, so a remainder carries over:
// from 0 to 250 runs 2 steps and leaves the clock at 200, and a call at 300 then runs 1 more.
void Controller::advanceTo(std::int64_t nowMs) {
  if (m_clockMs < 0) m_clockMs = nowMs;
  if (nowMs <= m_clockMs) return;
  std::int64_t steps = (nowMs - m_clockMs) / kStepMs;
  // After a long pause only the latest steps are simulated. A gap of 1,000,000 ms is 10,000 steps:
  // the clock jumps 4000 steps (400 s) and the last 6000 are run.
  if (steps > kMaxCatchUpSteps) {
    m_clockMs += (steps - kMaxCatchUpSteps) * kStepMs;
    steps = kMaxCatchUpSteps;
  }
  for (std::int64_t i = 0; i < steps; ++i) {
    m_clockMs += kStepMs;
    stepProcess(kStepMs);
  }
}

// While a program runs, its SV is the target; otherwise the SV register, read as signed.
int Controller::controlTarget() const {
  if (m_program.running()) return m_program.sv();
  return m_registers.signedValue(m_layout.sv);
}

// The program starts only when the run state changes to run, compared with m_lastRunState. After
// it ends and run becomes stop-program, it starts again only when run is written again.
void Controller::updateProgram(int dtMs) {
  if (m_layout.rsPatterns == 0) return;
  const int run = m_registers.get(m_layout.runState);
  const bool programMode = m_layout.svControl
                               ? m_registers.get(m_layout.svControl) == 2
                               : m_registers.get(m_layout.controlMethod) == kRampSoak;
  if (!m_program.running()) {
    // A program starts when the controller is switched to run in ramp/soak mode.
    if (programMode && run == kRun && m_lastRunState != kRun) {
      // The program starts from the current PV, rounded.
      m_program.start(m_registers, m_layout, static_cast<int>(std::lround(m_pv)));
    }
  } else if (!programMode || run == kStop || run == kStopProgram) {
    m_program.stop();
  } else {
    m_program.setHold(run == kHoldProgram);
    m_program.advance(dtMs, m_registers, m_layout);
    // When the program ends it writes stop-program, so the next step's edge test sees a change
    // away from run.
    if (m_program.ended()) m_registers.set(m_layout.runState, kStopProgram);
  }
  // Recorded after any change above, so the end of a program is not taken as a fresh switch to
  // run.
  m_lastRunState = m_registers.get(m_layout.runState);

  const bool running = m_program.running();
  m_registers.set(m_layout.programRunning, running ? 1 : 0);
  const std::uint16_t status = m_registers.get(m_layout.statusWord);
  // Bit 0x20 of the status word mirrors whether the program is running.
  m_registers.set(m_layout.statusWord, running ? (status | 0x20u) : (status & ~0x20u));
  m_registers.set(m_layout.programSv, running ? m_program.sv() : 0);
  const std::int64_t secondsLeft =
      running ? std::max<std::int64_t>(0, m_program.msLeftInStep()) / 1000 : 0;
  // Time left in the step is split for display: 3725 s gives 125 in the first register (3725 %
  // 3600) and 62 in the second (minutes, capped at 0xFFFF).
  m_registers.set(m_layout.progDisplay + 1, static_cast<int>(secondsLeft % 3600));
  m_registers.set(m_layout.progDisplay + 2,
                  static_cast<int>(std::min<std::int64_t>(secondsLeft / 60, 0xFFFF)));
  m_registers.set(m_layout.progDisplay + 3, running ? m_program.step() : 0);
  m_registers.set(m_layout.progDisplay + 4, running ? m_program.pattern() : 0);
}

void Controller::stepProcess(int dtMs) {
  if (m_atUntilMs >= 0 && m_clockMs >= m_atUntilMs) {
    m_registers.set(m_layout.atState, 0);
    m_atUntilMs = -1;
  }
  updateProgram(dtMs);

  // Only a full stop drops control. Stop-program and hold still drive toward controlTarget.
  const bool controlling = m_registers.get(m_layout.runState) != kStop;
  const bool manual = m_registers.get(m_layout.controlMethod) == kManual;
  double target = kAmbient;
  if (controlling && manual) {
    // In manual mode the output level maps linearly from ambient to rangeHigh. With rangeHigh 1000
    // the span is 750, and level 500 (or 50 when kept in percent, times 10) gives a target of 250
    // + 375 = 625.
    const int span = m_registers.signedValue(m_layout.rangeHigh) - static_cast<int>(kAmbient);
    const double level = m_registers.get(m_layout.manualOut1) * (m_layout.manualInPercent ? 10 : 1);
    target = kAmbient + span * level / 1000.0;
  } else if (controlling) {
    target = controlTarget();
  }
  // Each step closes dt/lag of the gap. At 100 ms over a 20000 ms lag that is 0.5 %: PV 250 toward
  // 1250 becomes 255.
  m_pv += (target - m_pv) * (dtMs / m_lagMs);

  // Small noise on what the controller reports, never on the process itself.
  const int noise = std::uniform_int_distribution<int>(-1, 1)(m_random);
  const int pvOffset = m_layout.pvOffset ? m_registers.signedValue(m_layout.pvOffset) : 0;
  // Noise of -1..1 and the PV offset are added to the rounded PV, and the result is clamped to
  // -1999..9999.
  const int reported =
      std::clamp(static_cast<int>(std::lround(m_pv)) + noise + pvOffset, -1999, 9999);
  m_registers.set(m_layout.pv, reported);
  // The peaks follow every reported value and are not reset in this file.
  m_peakHigh = std::max(m_peakHigh, reported);
  m_peakLow = std::min(m_peakLow, reported);

  updateOutputs();
  updateLeds();
}

// Heat and cool levels are per mille (0..1000), then assigned to outputs 1 and 2 according to the
// heat/cool register.
void Controller::updateOutputs() {
  const ModelLayout& l = m_layout;
  const bool controlling = m_registers.get(l.runState) != kStop;
  const int method = m_registers.get(l.controlMethod);
  const double error = controlTarget() - m_pv;
  const int heatCool = l.heatCool ? m_registers.get(l.heatCool) : 0;
  // Output 1 cools for "Cool" and "Cool/..." assignments.
  const bool out1Cools = l.model == 6 ? (heatCool % 2 == 1) : (heatCool == 1 || heatCool == 3);
  const bool hasOut2 = l.model == 6 ? heatCool < 4 : (heatCool == 2 || heatCool == 3);

  double heat = 0;
  double cool = 0;
  if (!controlling) {
    heat = cool = 0;
  } else if (method == kManual) {
    const double scale = l.manualInPercent ? 10 : 1;
    heat = m_registers.get(l.manualOut1) * scale;
    cool = l.manualOut2 ? m_registers.get(l.manualOut2) * scale : 0;
  } else if (method == kOnOff) {
    // On/off uses a band of at least 1. Within 0..band of error the previous output level is kept.
    const double band = std::max(1, m_registers.signedValue(l.hysteresis1));
    heat = error > band ? 1000 : (error < 0 ? 0 : m_out1);
    cool = -error > band ? 1000 : (error > 0 ? 0 : m_out2);
  } else {
    // Proportional action around the power that holds the set value.
    const double pb = std::max(1, m_registers.signedValue(l.pb));
    // Holding power is a quarter of the SV above ambient, within 0..600. With SV 1250 it is 250,
    // and error 10 with pb 100 adds 100, giving heat 350.
    const double hold = std::clamp((controlTarget() - kAmbient) * 0.25, 0.0, 600.0);
    heat = std::clamp(hold + error * 1000.0 / pb, 0.0, 1000.0);
    cool = std::clamp(-error * 1000.0 / pb, 0.0, 1000.0);
  }
  if (l.model == 0) {
    // Model code 0 reports a cooling output 1 in bit 2 of its status word.
    const std::uint16_t status = m_registers.get(l.statusWord);
    m_registers.set(l.statusWord, out1Cools ? (status | 0x04u) : (status & ~0x04u));
  }
  m_out1 = out1Cools ? cool : heat;
  m_out2 = hasOut2 ? (out1Cools ? heat : cool) : 0;
  // Model code 0 stores output 1 in percent: 735 becomes 74. Other models write the levels except
  // in manual mode, where the manual registers stand; model code 6 writes them in every mode.
  if (l.model == 0) {
    m_registers.set(l.out1Level, static_cast<int>(std::lround(m_out1 / 10)));
  } else if (method != kManual || l.model == 6) {
    m_registers.set(l.out1Level, static_cast<int>(std::lround(m_out1)));
    m_registers.set(l.out2Level, static_cast<int>(std::lround(m_out2)));
  }
  const int pv = m_registers.signedValue(l.pv);
  // PV times 4, clamped to 0..0xFFFF.
  m_registers.set(l.inputVoltage, std::clamp(pv * 4, 0, 0xFFFF));  // microvolts of a K couple
  if (l.model == 6) {
    // An output that is on reads 50 + level/20, so full output (1000) reads 100.
    m_registers.set(l.ctCurrents, m_out1 > 0 ? 50 + static_cast<int>(m_out1 / 20) : 0);
    m_registers.set(l.ctCurrents + 1, m_out2 > 0 ? 50 + static_cast<int>(m_out2 / 20) : 0);
    // All three alarm peak pairs get the same high/low values.
    for (int a = 0; a < 3; ++a) {
      m_registers.set(l.alarmPeaks + 2 * a, m_peakHigh);
      m_registers.set(l.alarmPeaks + 2 * a + 1, m_peakLow);
    }
  }
}

// The alarm index is 0..2, and a zero mode register in the layout means the alarm does not exist.
// Deviation modes compare against controlTarget() ± up/down; absolute modes compare against
// up/down directly.
bool Controller::alarmActive(int alarm) const {
  const ModelLayout& l = m_layout;
  if (!l.alarmMode[alarm]) return false;
  const int mode = m_registers.get(l.alarmMode[alarm]);
  const int pv = m_registers.signedValue(l.pv);
  const int sv = controlTarget();
  const int up = m_registers.signedValue(l.alarmUp[alarm]);
  const int down = m_registers.signedValue(l.alarmDown[alarm]);
  const auto phase = m_program.phase();
  using Phase = ProgramRunner::Phase;
  // Model code 6 numbers its modes differently: absolute high is 5 here and 6 elsewhere, matching
  // applyProcessSetup.
  if (l.model == 6) {
    switch (mode) {
      case 1:
        return pv > sv + up || pv < sv - down;
      case 2:
      case 7:
        return pv > sv + up;
      case 3:
      case 8:
        return pv < sv - down;
      case 4:
        return pv > up || pv < down;
      case 5:
        return pv > up;
      case 6:
        return pv < down;
      case 13:
        return phase == Phase::Soak;
      case 14:
        return phase == Phase::RampUp;
      case 15:
        return phase == Phase::RampDown;
      case 16:
        return m_program.running();
      case 17:
        return phase == Phase::Hold;
      case 18:
        return !m_program.running() && !m_program.ended();
      case 19:
        return m_program.ended();
      default:
        return false;
    }
  }
  switch (mode) {
    case 1:
    case 8:
      return pv > sv + up || pv < sv - down;
    case 2:
    case 9:
    case 11:
      return pv > sv + up;
    case 3:
    case 10:
    case 12:
      return pv < sv - down;
    case 4:
      // Mode 4 on the other models is the inside-band alarm, the inverse of mode 1 with edges
      // included.
      return pv <= sv + up && pv >= sv - down;
    case 5:
      return pv > up || pv < down;
    case 6:
      return pv > up;
    case 7:
      return pv < down;
    case 14:
      return m_program.ended();
    case 15:
      return phase == Phase::RampUp;
    case 16:
      return phase == Phase::RampDown;
    case 17:
      return phase == Phase::Soak;
    case 18:
      return m_program.running();
    default:
      return false;
  }
}

// Builds the lamp word. On models other than 0, with alarm 1 and output 1 on and unit 0, it is
// 0x10 | 0x08 | 0x40 = 0x58.
void Controller::updateLeds() {
  const ModelLayout& l = m_layout;
  const int unit = m_registers.get(l.unit);
  const bool a1 = alarmActive(0);
  const bool a2 = alarmActive(1);
  const bool a3 = alarmActive(2);
  const bool at = m_registers.get(l.atState) != 0;
  int led = 0;
  if (l.model == 0) {
    // Model code 0 wires its lamps differently: alarm 1 bit 5, alarm 2 bit 4, C bit 3, F bit 2.
    led = (a2 ? 0x10 : 0) | (a1 ? 0x20 : 0) | (unit == 1 ? 0x08 : 0) | (unit == 0 ? 0x04 : 0) |
          (m_out1 > 0 ? 0x40 : 0) | (at ? 0x80 : 0);
  } else {
    led = (a3 ? 0x01 : 0) | (a2 ? 0x02 : 0) | (unit == 1 ? 0x04 : 0) | (unit == 0 ? 0x08 : 0) |
          (a1 ? 0x10 : 0) | (m_out2 > 0 ? 0x20 : 0) | (m_out1 > 0 ? 0x40 : 0) | (at ? 0x80 : 0);
  }
  m_registers.set(l.ledStatus, led);
}

}  // namespace velkor::sim
