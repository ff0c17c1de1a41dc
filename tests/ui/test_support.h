#pragma once

// What the window tests share: dialogs that answer as told, and a line of simulated controllers
// on virtual time.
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

#include "comm/dialogs.h"
#include "comm/serial_device_map.h"
#include "comm/simulated_serial_port.h"
#include "comm/virtual_clock.h"
#include "sim/sim_line.h"

namespace velkor::testing {

class TestDialogs : public comm::Dialogs {
 public:
  void inform(std::string_view text, std::string_view caption) override {
    informed.emplace_back(text);
    (void)caption;
  }
  bool askOkCancel(std::string_view text, std::string_view) override {
    asked.emplace_back(text);
    return answer;
  }
  bool askYesNo(std::string_view text, std::string_view) override {
    asked.emplace_back(text);
    return answer;
  }
  std::optional<std::string> chooseOpenFile(std::string_view) override { return file; }
  std::optional<std::string> chooseSaveFile(std::string_view) override { return file; }

  std::vector<std::string> informed;
  std::vector<std::string> asked;
  bool answer = true;
  std::optional<std::string> file;
};

// Four controllers, model codes 6, 1, 2 and 0 at addresses 1 to 4, on 9600 7E1 ASCII, behind a
// simulated port on virtual time.
struct SimRig {
  // Replies take the time their characters take, as on a real line.
  SimRig() : line(sim::SimLine::Options{1, /*pace=*/true, /*baudOnly=*/false}), port(clock, &line) {
    sim::LinkSettings link;
    link.line.baudRate = 9600;
    link.line.dataBits = 7;
    link.line.parity = comm::Parity::Even;
    link.line.stopBits = 1;
    const int models[] = {6, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
      sim::DeviceConfig device;
      device.address = i + 1;
      device.model = models[i];
      device.link = link;
      device.latencyMs = 3;
      line.addDevice(device, 0);
    }
  }
  // Lets the line run for ms of virtual time, answering requests as they come.
  void run(std::int64_t ms) { clock.advanceBy(ms); }

  comm::VirtualClock clock;
  sim::SimLine line;
  comm::SimulatedSerialPort port;
};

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

}  // namespace velkor::testing
