// velkor-cli: the communication engines without windows. `probe` runs one transaction;
// `monitor` polls controllers as the monitor window does; `search` looks for lost controllers;
// `set-protocol` changes a controller's address and line settings.
#include <QCoreApplication>
#include <QTimer>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "cli/monitor_command.h"
#include "cli/probe.h"
#include "cli/search_command.h"
#include "cli/set_protocol_command.h"
#include "comm/hex_text.h"
#include "comm/qt/qt_serial_port.h"
#include "comm/qt/system_serial_ports.h"
#include "comm/serial_device_map.h"
#include "comm/steady_clock.h"

namespace {

using namespace velkor;

void printUsage(const std::string& problem, std::string_view usage) {
  if (!problem.empty()) std::fprintf(stderr, "velkor-cli: %s\n", problem.c_str());
  std::fputs(std::string(usage).c_str(), stderr);
}

// The device a command opens: a COM number through the serial device map, or a path as given.
comm::LineSettings deviceLine(const cli::LineOptions& options, const cli::ResolvedLine& resolved) {
  comm::LineSettings line = comm::lineSettingsFor(resolved.settings, comm::SerialDeviceMap{});
  if (const auto com = comm::comNumberOfName(options.port)) {
    line.comNumber = *com;
    line.device = comm::systemSerialDeviceMap().device(*com);
  } else {
    line.comNumber = 0;
    line.device = options.port;
  }
  return line;
}

cli::ResolvedLine resolvedLineNoting(const cli::LineOptions& options) {
  const cli::ResolvedLine resolved = cli::resolveLine(options, std::filesystem::current_path());
  if (resolved.defaulted && !options.hasLineFlags()) {
    std::fprintf(stderr, "velkor-cli: no readable %s here, using the default line\n",
                 std::string(comm::kSettingsFileName).c_str());
  }
  return resolved;
}

// Raw bytes in hex on standard error, timed in microseconds from the request leaving.
class HexTrace : public comm::LinkTrace {
 public:
  void sent(std::span<const std::uint8_t> bytes, std::int64_t) override {
    m_start = std::chrono::steady_clock::now();
    print("TX", bytes);
  }
  void received(std::span<const std::uint8_t> bytes, std::int64_t) override { print("RX", bytes); }

 private:
  void print(const char* what, std::span<const std::uint8_t> bytes) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - m_start)
                        .count();
    std::string line;
    for (std::uint8_t b : bytes) line += comm::byteToHex(b) + " ";
    std::fprintf(stderr, "%s +%.2f ms: %s\n", what, static_cast<double>(us) / 1000.0, line.c_str());
  }
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

int probe(const std::vector<std::string>& args) {
  const auto parsed = cli::parseProbeArguments(args);
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
    printUsage(error->message, cli::probeUsage());
    return cli::kExitUsage;
  }
  const auto& arguments = std::get<cli::ProbeArguments>(parsed);
  const cli::ResolvedLine resolved = resolvedLineNoting(arguments);
  const comm::LineSettings line = deviceLine(arguments, resolved);
  const comm::Framing framing = resolved.framing();

  comm::QtSerialPort port;
  comm::SteadyClock clock;
  HexTrace trace;
  int exitCode = cli::kExitFailed;
  bool ended = false;
  cli::ProbeTransaction transaction(port, clock, framing, arguments,
                                    [&](const cli::ProbeOutcome& outcome) {
                                      for (const auto& l : outcome.out)
                                        std::printf("%s\n", l.c_str());
                                      std::fflush(stdout);
                                      for (const auto& l : outcome.err)
                                        std::fprintf(stderr, "%s\n", l.c_str());
                                      exitCode = outcome.exitCode;
                                      ended = true;
                                      QCoreApplication::exit(outcome.exitCode);
                                    });
  if (arguments.trace) transaction.setTrace(&trace);

  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] { transaction.abandon(); });
  QTimer::singleShot(0, [&] {
    transaction.start(line);
    if (!ended) watchdog.start(transaction.watchdogMs());
  });
  QCoreApplication::exec();
  if (arguments.trace) {
    for (const auto& note : transaction.traceNotes()) std::fprintf(stderr, "%s\n", note.c_str());
  }
  return exitCode;
}

volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int) {
  g_interrupted = 1;
}

int monitorCommand(const std::vector<std::string>& args) {
  const auto parsed = cli::parseMonitorArguments(args);
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
    printUsage(error->message, cli::monitorUsage());
    return cli::kExitUsage;
  }
  const auto& arguments = std::get<cli::MonitorArguments>(parsed);
  const cli::ResolvedLine resolved = resolvedLineNoting(arguments);
  const comm::LineSettings line = deviceLine(arguments, resolved);

  comm::QtSerialPort port;
  comm::SteadyClock clock;
  cli::MonitorRun run(port, clock, arguments, resolved.framing(), [](const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
  });
  std::string error;
  if (!run.start(line, error)) {
    std::fprintf(stderr, "velkor-cli: cannot open %s\n", error.c_str());
    return cli::kExitFailed;
  }

  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  QTimer seconds;
  QObject::connect(&seconds, &QTimer::timeout, [&] { run.secondTick(); });
  seconds.start(1000);
  // A signal handler may only set a flag; the event loop looks at it ten times a second.
  QTimer interruptWatch;
  QObject::connect(&interruptWatch, &QTimer::timeout, [&] {
    if (g_interrupted) QCoreApplication::quit();
  });
  interruptWatch.start(100);
  if (arguments.seconds)
    QTimer::singleShot(*arguments.seconds * 1000, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  run.finish();
  return cli::kExitOk;
}

int searchCommand(const std::vector<std::string>& args) {
  const auto parsed = cli::parseSearchArguments(args);
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
    printUsage(error->message, cli::searchUsage());
    return cli::kExitUsage;
  }
  const auto& arguments = std::get<cli::SearchArguments>(parsed);
  cli::LineOptions options;
  options.port = arguments.port;
  // The search sets every line setting itself; only the device comes from the options.
  const comm::LineSettings line = deviceLine(options, cli::ResolvedLine{});

  comm::QtSerialPort port;
  comm::SteadyClock clock;
  int exitCode = cli::kExitFailed;
  cli::SearchRun run(
      port, clock,
      [](const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
      },
      [&](int code) {
        exitCode = code;
        QCoreApplication::exit(code);
      });
  std::string error;
  if (!run.start(arguments, line, error)) {
    std::fprintf(stderr, "velkor-cli: cannot open %s\n", error.c_str());
    return cli::kExitFailed;
  }
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  // Ctrl-C aborts the search, which then prints its end like any other.
  QTimer interruptWatch;
  QObject::connect(&interruptWatch, &QTimer::timeout, [&] {
    if (g_interrupted) run.abort();
  });
  interruptWatch.start(100);
  QCoreApplication::exec();
  return exitCode;
}

int setProtocolCommand(const std::vector<std::string>& args) {
  const auto parsed = cli::parseSetProtocolArguments(args);
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
    printUsage(error->message, cli::setProtocolUsage());
    return cli::kExitUsage;
  }
  const auto& arguments = std::get<cli::SetProtocolArguments>(parsed);
  const cli::ResolvedLine resolved = resolvedLineNoting(arguments);
  const comm::LineSettings line = deviceLine(arguments, resolved);

  portsetup::ChangePlan plan;
  plan.port = line;
  plan.presentAddress = arguments.address;
  plan.present = {line.baudRate, line.dataBits, line.parity, line.stopBits, resolved.framing()};
  plan.newAddress = arguments.toAddress;
  plan.wanted = arguments.toSettings;
  plan.synchronize = arguments.sync;

  comm::QtSerialPort port;
  comm::SteadyClock clock;
  int exitCode = cli::kExitFailed;
  bool ended = false;
  cli::SetProtocolRun run(
      port, clock,
      [](const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
      },
      [&](int code) {
        exitCode = code;
        ended = true;
        QCoreApplication::exit(code);
      });
  QTimer::singleShot(0, [&] { run.start(plan); });
  if (!ended) QCoreApplication::exec();
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string command = args.empty() ? std::string() : args[0];
  if (command != "probe" && command != "monitor" && command != "search" &&
      command != "set-protocol") {
    printUsage(
        command.empty() ? "a command is required" : "unknown command " + command,
        cli::probeUsage() + cli::monitorUsage() + cli::searchUsage() + cli::setProtocolUsage());
    return cli::kExitUsage;
  }
  args.erase(args.begin());
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    const std::string usage = command == "probe"     ? cli::probeUsage()
                              : command == "monitor" ? cli::monitorUsage()
                              : command == "search"  ? cli::searchUsage()
                                                     : cli::setProtocolUsage();
    std::fputs(usage.c_str(), stdout);
    return cli::kExitOk;
  }
  if (command == "probe") return probe(args);
  if (command == "monitor") return monitorCommand(args);
  if (command == "search") return searchCommand(args);
  return setProtocolCommand(args);
}
