/*
 * Carries a test's serial traffic on virtual time. A write is logged and, once the port is open,
 * handed to the peer with the settings of the last successful open. The peer's reply chunks become
 * clock events that hand their bytes to the listener unless the port has closed by then. Timers
 * are clock events too, and each firing carries the generation that armTimer returned for it.
 */
#include "support/simulated_serial_port.h"

#include <algorithm>
#include <memory>

namespace velkor::comm {

SimulatedSerialPort::SimulatedSerialPort(VirtualClock& clock, LinePeer* peer)
    : m_clock(clock), m_peer(peer) {}

SimulatedSerialPort::~SimulatedSerialPort() {
  // Pending events capture this, so they are cancelled here and none can run on a destroyed port.
  for (auto id : m_arrivals) m_clock.cancel(id);
  for (auto& t : m_timers) {
    if (t.event) m_clock.cancel(*t.event);
  }
}

OpenResult SimulatedSerialPort::open() {
  OpenResult result;
  // A failed open leaves the port closed, and the queued error is used only once.
  if (m_nextOpenError) {
    result.error = *m_nextOpenError;
    m_nextOpenError.reset();
    return result;
  }
  m_open = true;
  // Snapshot: later setLineSettings calls change what the peer sees only after the next open.
  m_opened = m_settings;
  result.ok = true;
  return result;
}

void SimulatedSerialPort::close() {
  m_open = false;
  // Only arrivals are dropped; armed timers stay armed across a close.
  for (auto id : m_arrivals) m_clock.cancel(id);
  m_arrivals.clear();
}

void SimulatedSerialPort::write(std::span<const std::uint8_t> bytes) {
  if (!m_open) return;
  m_written.push_back({m_clock.nowMs(), {bytes.begin(), bytes.end()}});
  if (!m_peer) return;
  for (auto& chunk : m_peer->bytesFromMaster(bytes, m_opened, m_clock.nowMs())) {
    scheduleArrival(std::move(chunk));
  }
}

void SimulatedSerialPort::injectArrival(TimedBytes chunk) {
  scheduleArrival(std::move(chunk));
}

void SimulatedSerialPort::scheduleArrival(TimedBytes chunk) {
  if (chunk.bytes.empty()) return;
  // The id is known only after scheduling; the event finds itself through this shared slot.
  auto self = std::make_shared<VirtualClock::EventId>(0);
  *self = m_clock.schedule(chunk.atMs, [this, self, bytes = std::move(chunk.bytes)] {
    // The event removes its own id, so a later close or destructor does not cancel an event that
    // has already run.
    std::erase(m_arrivals, *self);
    if (m_open && m_listener) m_listener->bytesArrived(bytes);
  });
  m_arrivals.push_back(*self);
}

TimerGeneration SimulatedSerialPort::armTimer(PortTimer timer, int ms) {
  disarmTimer(timer);
  const TimerGeneration generation = ++m_generation;
  auto& state = m_timers[index(timer)];
  // A negative delay fires at now; for example, -5 ms is treated as 0.
  state.event = m_clock.schedule(m_clock.nowMs() + std::max(ms, 0), [this, timer, generation] {
    m_timers[index(timer)].event.reset();
    if (m_listener) m_listener->timerFired(timer, generation);
  });
  return generation;
}

void SimulatedSerialPort::disarmTimer(PortTimer timer) {
  auto& state = m_timers[index(timer)];
  if (state.event) m_clock.cancel(*state.event);
  state.event.reset();
}

void SimulatedSerialPort::vanish(std::string message) {
  // The loss is reported only while the port is open, so a second vanish is silent.
  if (!m_open) return;
  close();
  if (m_listener) m_listener->portLost(message);
}

}  // namespace velkor::comm
