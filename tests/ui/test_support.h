#pragma once

// What the window tests share besides the rigs: dialogs that answer as told, the four demo
// controllers on virtual time (SimRig), made-up COM devices and a hand on the next modal window.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/serial_device_map.h"
#include "support/scripted_dialogs.h"
#include "support/sim_on_clock.h"

namespace velkor::testing {

// COM numbers present on a test machine, each with a made-up device path.
inline comm::SerialDeviceMap devicesAt(std::vector<int> coms) {
  return comm::SerialDeviceMap::build({},
                                      [coms](std::string_view name) -> std::optional<std::string> {
                                        for (int com : coms) {
                                          if (name == comm::comOverrideVariable(com))
                                            return "/dev/test-com" + std::to_string(com);
                                        }
                                        return std::string();
                                      });
}

// Runs action on the modal window that opens next, once it is there.
inline void onNextModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      action(modal);
    }
  });
  timer->start();
}

// Lets the events posted so far run (the queued handling of an activation, say) and tells whether
// they left a modal window open; one that opened is closed again. A marker posted now runs after
// them, inside the modal window's own event loop if one opened; a marker that never runs counts
// as a modal window left open.
inline bool postedEventsOpenAModal() {
  bool ran = false;
  bool opened = false;
  QTimer::singleShot(0, qApp, [&] {
    ran = true;
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = true;
      modal->close();
    }
  });
  return !QTest::qWaitFor([&] { return ran; }, 5000) || opened;
}

}  // namespace velkor::testing
