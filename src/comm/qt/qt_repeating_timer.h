/*
 * RepeatingTimer over one QTimer: the handler is held apart, so it may be set before or after
 * start.
 */
#pragma once

#include <QTimer>

#include "comm/repeating_timer.h"

namespace velkor::comm {

class QtRepeatingTimer : public RepeatingTimer {
 public:
  QtRepeatingTimer();
  void setHandler(std::function<void()> handler) override { m_handler = std::move(handler); }
  // QTimer::start also restarts a running timer with the new interval.
  void start(int intervalMs) override;
  void stop() override { m_timer.stop(); }
  bool active() const override { return m_timer.isActive(); }
  int interval() const override { return m_timer.interval(); }

 private:
  QTimer m_timer;
  std::function<void()> m_handler;
};

}  // namespace velkor::comm
