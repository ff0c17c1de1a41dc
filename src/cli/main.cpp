// velkor-cli: the communication engines without windows. `probe` runs one transaction.
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "cli/probe.h"
#include "comm/hex_text.h"
#include "comm/qt/qt_serial_port.h"
#include "comm/qt/system_serial_ports.h"
#include "comm/serial_device_map.h"
#include "comm/steady_clock.h"

namespace {

using namespace velkor;

void printUsage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "velkor-cli: %s\n", problem.c_str());
  std::fputs(std::string(cli::probeUsage()).c_str(), stderr);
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
    printUsage(error->message);
    return cli::kExitUsage;
  }
  const auto& arguments = std::get<cli::ProbeArguments>(parsed);
  const cli::ResolvedLine resolved = cli::resolveLine(arguments, std::filesystem::current_path());
  if (resolved.defaulted && !arguments.hasLineFlags()) {
    std::fprintf(stderr, "velkor-cli: no readable %s here, using the default line\n",
                 std::string(comm::kSettingsFileName).c_str());
  }

  comm::LineSettings line = comm::lineSettingsFor(resolved.settings, comm::SerialDeviceMap{});
  if (const auto com = comm::comNumberOfName(arguments.port)) {
    line.comNumber = *com;
    line.device = comm::systemSerialDeviceMap().device(*com);
  } else {
    line.comNumber = 0;
    line.device = arguments.port;
  }
  const comm::Framing framing = resolved.settings.rtu ? comm::Framing::Rtu : comm::Framing::Ascii;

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] != "probe") {
    printUsage(args.empty() ? "a command is required" : "unknown command " + args[0]);
    return cli::kExitUsage;
  }
  args.erase(args.begin());
  return probe(args);
}
