#pragma once

#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/device_config.h"

namespace velkor::sim {
class PtyServer;
class SimLine;
}  // namespace velkor::sim

namespace velkor::demo {

// The demo line's controllers as the demo sets them up, each answering on the given link: the
// demo itself and the window tests that show it use the same.
std::vector<sim::DeviceConfig> demoDevices(const sim::LinkSettings& link);

// Demo mode: four simulated controllers (model codes 6, 1, 2 and 0 at addresses 1 to 4, on
// 9600 baud, 7 data bits, even parity, 1 stop bit, ASCII) on a pseudo-terminal that COM1 opens,
// and a temporary working folder so that the user's settings file stays as it is. A fifth, a model
// code 2 controller locked at security level 2, answers at address 5; a sixth, a model code 1
// controller at address 6, on a noisy stretch of line that damages a tenth of its replies.
class Demo {
 public:
  static constexpr int kLockedAddress = 5;
  static constexpr int kNoisyAddress = 6;

  Demo();
  ~Demo();
  Demo(const Demo&) = delete;
  Demo& operator=(const Demo&) = delete;

  // Starts the controllers, maps COM1 to them and makes the temporary folder the working folder.
  // The error text when something could not be set up.
  std::optional<std::string> start();
  void stop();

  std::string folder() const { return m_folder.path().toStdString(); }
  std::string devicePath() const { return m_devicePath; }

 private:
  QTemporaryDir m_folder;
  std::unique_ptr<sim::SimLine> m_line;
  std::unique_ptr<sim::PtyServer> m_server;
  // The controllers answer from their own thread, as real ones answer on their own.
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::string m_devicePath;
};

}  // namespace velkor::demo
