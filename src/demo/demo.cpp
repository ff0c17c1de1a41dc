#include "demo/demo.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "comm/comm_settings.h"
#include "comm/serial_device_map.h"
#include "sim/pty_server.h"
#include "sim/sim_line.h"

namespace velkor::demo {

namespace {
struct DemoController {
  int address, model, securityLevel;
  double corrupt = 0;  // share of its replies with a damaged byte
  sim::ProcessSetup process = {};
};
// Each shows something else from the moment it is connected: a ramp/soak program running, a
// process heating towards its set value, one settled, one above its alarm limit while it cools
// down to its set value, and the locked one heating up.
const DemoController kDemoControllers[] = {
    {1, 6, 8, 0, {.runProgram = true}},
    {2, 1, 8, 0, {.setValue = 2500, .lagSeconds = 240, .alarm1Off = true}},
    {3, 2, 8, 0, {.setValue = 1800, .processValue = 1800}},
    {4, 0, 8, 0, {.setValue = 1200, .processValue = 1350, .lagSeconds = 120, .alarm1Above = 1000}},
    {Demo::kLockedAddress, 2, 2, 0, {.setValue = 650, .processValue = 400, .lagSeconds = 90}},
    {Demo::kNoisyAddress, 1, 8, 0.1}};
// COM1, 9600 baud, 7 data bits, even parity, 1 stop bit, ASCII.
constexpr int kDemoSettingsWord = 0x124;
}  // namespace

std::vector<sim::DeviceConfig> demoDevices(const sim::LinkSettings& link) {
  std::vector<sim::DeviceConfig> devices;
  for (const DemoController& controller : kDemoControllers) {
    sim::DeviceConfig device;
    device.address = controller.address;
    device.model = controller.model;
    device.securityLevel = controller.securityLevel;
    device.link = link;
    device.latencyMs = 5;  // a controller's time to think before it answers
    device.faults.corrupt = controller.corrupt;
    device.process = controller.process;
    devices.push_back(device);
  }
  return devices;
}

Demo::Demo() = default;

Demo::~Demo() {
  stop();
}

std::optional<std::string> Demo::start() {
  if (!m_folder.isValid()) return "cannot create a temporary folder";
  const std::filesystem::path folder = m_folder.path().toStdString();

  sim::LinkSettings link;  // 9600, 7, E, 1, ASCII
  link.line.baudRate = 9600;
  link.line.dataBits = 7;
  link.line.parity = comm::Parity::Even;
  link.line.stopBits = 1;
  link.framing = comm::Framing::Ascii;

  sim::SimLine::Options options;
  options.seed = 1;
  options.baudOnly = true;  // a pseudo-terminal carries the baud rate only
  // Replies take the time of their characters at 9600 baud, as on a real line; otherwise the
  // monitor would poll as fast as the machine can go.
  options.pace = true;
  m_line = std::make_unique<sim::SimLine>(options);
  m_server = std::make_unique<sim::PtyServer>(*m_line, link.line);
  for (const sim::DeviceConfig& device : demoDevices(link)) {
    m_line->addDevice(device, m_server->nowMs());
  }
  m_devicePath = (folder / "COM1").string();
  if (auto error = m_server->open(m_devicePath)) return error;
  ::setenv(comm::comOverrideVariable(1).c_str(), m_devicePath.c_str(), 1);

  // A settings file for the demo line, so that the demo starts without the settings dialog.
  {
    std::ofstream settings(folder / comm::kSettingsFileName);
    settings << kDemoSettingsWord;
  }
  std::error_code error;
  std::filesystem::current_path(folder, error);
  if (error) return "cannot enter " + folder.string() + ": " + error.message();

  m_stop = false;
  m_thread = std::thread([this] { m_server->run(m_stop); });
  return std::nullopt;
}

void Demo::stop() {
  if (m_thread.joinable()) {
    m_stop = true;
    m_thread.join();
  }
  if (m_server) m_server->close();
}

}  // namespace velkor::demo
