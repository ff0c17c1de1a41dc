/*
 * Runs a precise repeating QTimer and forwards each tick to the handler, dropping ticks while none
 * is set.
 */
#include "comm/qt/qt_repeating_timer.h"

namespace velkor::comm {

QtRepeatingTimer::QtRepeatingTimer() {
  m_timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&m_timer, &QTimer::timeout, [this] {
    if (m_handler) m_handler();
  });
}

void QtRepeatingTimer::start(int intervalMs) {
  m_timer.start(intervalMs);
}

}  // namespace velkor::comm
