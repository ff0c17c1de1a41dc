#pragma once

#include <optional>

#include "comm/repeating_timer.h"
#include "support/virtual_clock.h"

namespace velkor::comm {

// A repeating timer on virtual time: each call is an event of the clock.
class VirtualRepeatingTimer : public RepeatingTimer {
 public:
  explicit VirtualRepeatingTimer(VirtualClock& clock) : m_clock(clock) {}
  ~VirtualRepeatingTimer() override { stop(); }
  VirtualRepeatingTimer(const VirtualRepeatingTimer&) = delete;
  VirtualRepeatingTimer& operator=(const VirtualRepeatingTimer&) = delete;

  void setHandler(std::function<void()> handler) override { m_handler = std::move(handler); }
  void start(int intervalMs) override {
    stop();
    m_interval = intervalMs;
    schedule();
  }
  void stop() override {
    if (m_event) m_clock.cancel(*m_event);
    m_event.reset();
  }
  bool active() const override { return m_event.has_value(); }
  int interval() const override { return m_interval; }

 private:
  void schedule() {
    m_event = m_clock.schedule(m_clock.nowMs() + m_interval, [this] {
      m_event.reset();
      schedule();  // before the handler, which may stop or restart the timer
      if (m_handler) m_handler();
    });
  }

  VirtualClock& m_clock;
  std::function<void()> m_handler;
  std::optional<VirtualClock::EventId> m_event;
  int m_interval = 0;
};

}  // namespace velkor::comm
