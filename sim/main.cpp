// velkor-sim: simulated controllers on a pseudo-terminal.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "sim/command_line.h"
#include "sim/pty_server.h"
#include "sim/sim_line.h"

namespace {

// Set by the signal handler and polled by server.run; atomic because it is written from a handler.
std::atomic<bool> g_stop{false};

extern "C" void onStopSignal(int) {
  g_stop = true;
}

void installSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // Without SA_RESTART a blocked poll fails with EINTR, and the loop then sees g_stop.
  action.sa_flags = 0;  // no restart: poll returns at once
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // With SIGPIPE ignored, writing to a closed peer returns an error instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velkor::sim;
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = parseCommandLine(args);
  // Command-line errors exit with 2, open and run errors with 1.
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "velkor-sim: " << *error << "\nTry velkor-sim --help\n";
    return 2;
  }
  const SimOptions& options = std::get<SimOptions>(parsed);
  if (options.help) {
    std::cout << usageText();
    return 0;
  }
  installSignals();

  SimLine line(SimLine::Options{options.seed, options.pace, /*baudOnly=*/true});
  PtyServer server(line, options.defaults.line);
  // Devices are added on the server's clock before the terminal is opened.
  for (const DeviceConfig& device : options.devices) line.addDevice(device, server.nowMs());
  if (auto error = server.open(options.linkPath)) {
    std::cerr << "velkor-sim: " << *error << "\n";
    return 1;
  }
  std::cout << "ready " << options.linkPath << std::endl;
  auto error = server.run(g_stop);
  server.close();
  if (error) {
    std::cerr << "velkor-sim: " << *error << "\n";
    return 1;
  }
  return 0;
}
