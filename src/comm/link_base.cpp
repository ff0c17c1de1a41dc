/*
 * Shared machinery for the clients' links. It registers as the port's listener, opens and closes
 * the port, and keeps a shared owner word that it sets only while it holds the line. It runs two
 * timers, reply and pause, and stores the generation the port returns at each arm. timerFired acts
 * only on a firing whose generation matches the stored one, so a timer that was disarmed or
 * re-armed has no effect. Subclasses supply the reply, wait-reset and pause-end hooks.
 */
#include "comm/link_base.h"

#include "comm/link_timing.h"

namespace velkor::comm {

LinkBase::LinkBase(SerialPort& port, const Clock& clock, PortOwner owner)
    : m_clock(clock), m_port(port), m_owner(owner) {
  m_port.setListener(this);
}

LinkBase::~LinkBase() {
  // Both timers are disarmed before the listener is removed, so no firing already scheduled
  // reaches this object as it goes away.
  m_port.disarmTimer(PortTimer::Reply);
  m_port.disarmTimer(PortTimer::Pause);
  m_port.setListener(nullptr);
}

OpenResult LinkBase::open(const LineSettings& settings) {
  // An already open port is reported as success, and the new settings are not applied.
  if (m_port.isOpen()) return {.ok = true, .error = {}, .warnings = {}};
  m_port.setLineSettings(settings);
  OpenResult result = m_port.open();
  if (result.ok) {
    m_holdsLine = true;
    if (m_ownerWord) *m_ownerWord = m_owner;
  }
  return result;
}

void LinkBase::close() {
  // Clears the owner word only when this link took it, so closing an idle link leaves another
  // client's mark alone.
  if (m_holdsLine && m_ownerWord) *m_ownerWord = PortOwner::None;
  m_holdsLine = false;
  disarmReply();
  m_port.disarmTimer(PortTimer::Pause);
  // Zero generations make any late pause or reply firing fail its match and be ignored.
  m_pauseGeneration = 0;
  m_pausing = false;
  resetWait();
  if (m_port.isOpen()) m_port.close();
}

void LinkBase::armReply(int ticks) {
  m_replyGeneration = m_port.armReplyTimer(ticks);
}

void LinkBase::disarmReply() {
  m_port.disarmTimer(PortTimer::Reply);
  m_replyGeneration = 0;
}

// Example: a pause that started at 100 ms, asked at 105 ms, waits 100 + 20 + 1 - 105 = 16 ms. A
// negative remainder arms with 0.
void LinkBase::armPause(std::int64_t fromMs) {
  m_pausing = true;
  m_pauseFromMs = fromMs;
  // "More than 20 ms": the request may leave at 21 ms after the start.
  const auto left = fromMs + kRtuPauseMs + 1 - m_clock.nowMs();
  m_pauseGeneration = m_port.armTimer(PortTimer::Pause, static_cast<int>(left > 0 ? left : 0));
}

void LinkBase::putOnLine(std::span<const std::uint8_t> bytes) {
  m_port.write(bytes);
  if (m_trace) m_trace->sent(bytes, m_clock.nowMs());
}

void LinkBase::traceReceived(std::span<const std::uint8_t> bytes) {
  if (m_trace) m_trace->received(bytes, m_clock.nowMs());
}

void LinkBase::timerFired(PortTimer timer, TimerGeneration generation) {
  if (timer == PortTimer::Pause) {
    if (!m_pausing || generation != m_pauseGeneration) return;
    m_pauseGeneration = 0;
    // A timer may fire a little early; the wall clock has the last word.
    if (m_clock.nowMs() - m_pauseFromMs <= kRtuPauseMs) {
      armPause(m_pauseFromMs);
      return;
    }
    m_pausing = false;
    pauseOver();
    return;
  }
  // Generation 0 means the timer is not armed, so it never matches.
  if (generation == 0 || generation != m_replyGeneration) return;
  m_replyGeneration = 0;
  replyTimerFired();
}

}  // namespace velkor::comm
