#pragma once

#include <functional>

namespace velkor::comm {

// A timer that calls its handler every interval until stopped: the window's sample and replay
// clock. The program runs a QTimer; tests run one on virtual time.
class RepeatingTimer {
 public:
  virtual ~RepeatingTimer() = default;
  virtual void setHandler(std::function<void()> handler) = 0;
  // (Re)starts with the interval; the first call comes one interval from now.
  virtual void start(int intervalMs) = 0;
  virtual void stop() = 0;
  virtual bool active() const = 0;
  virtual int interval() const = 0;
};

}  // namespace velkor::comm
