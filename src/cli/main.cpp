// velkor-cli: the communication engines without windows. `probe` runs one transaction;
// `monitor` polls controllers as the monitor window does; `search` looks for lost controllers;
// `set-protocol` changes a controller's address and line settings; `backup` and `restore` copy a
// controller's whole parameter set to a file and back; `record` samples process values into a
// record file; `ports` lists the serial ports and whether they open.
#include <QCoreApplication>
#include <QTimer>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "cli/backup_command.h"
#include "cli/monitor_command.h"
#include "cli/par_command.h"
#include "cli/params_command.h"
#include "cli/ports_command.h"
#include "cli/probe.h"
#include "cli/record_command.h"
#include "cli/search_command.h"
#include "cli/set_protocol_command.h"
#include "comm/device_facts.h"
#include "comm/hex_text.h"
#include "comm/qt/qt_repeating_timer.h"
#include "comm/qt/qt_serial_port.h"
#include "comm/qt/system_serial_ports.h"
#include "comm/serial_device_map.h"
#include "comm/steady_clock.h"
#include "recorder/time_of_day.h"

namespace {

using namespace velkor;

// Both texts go to stderr; with an empty problem only the usage is printed.
void printUsage(const std::string& problem, std::string_view usage) {
  if (!problem.empty()) std::fprintf(stderr, "velkor-cli: %s\n", problem.c_str());
  std::fputs(std::string(usage).c_str(), stderr);
}

// The device a command opens: a COM number through the serial device map, or a path as given.
comm::LineSettings deviceLine(const cli::LineOptions& options, const cli::ResolvedLine& resolved) {
  // Builds the base line from the resolved settings with an empty device map; the device fields
  // are then replaced from --port.
  comm::LineSettings line = comm::lineSettingsFor(resolved.settings, comm::SerialDeviceMap{});
  // A COM name is mapped to a device through the system's serial device map. Any other text is
  // taken as a device path as it stands, with comNumber 0.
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
  // The note is left out whenever any single line flag was given, even though the base line is
  // still the default one.
  if (resolved.defaulted && !options.hasLineFlags()) {
    std::fprintf(stderr, "velkor-cli: no readable %s here, using the default line\n",
                 std::string(comm::kSettingsFileName).c_str());
  }
  return resolved;
}

// Raw bytes in hex on standard error, timed in microseconds from the request leaving.
class HexTrace : public comm::LinkTrace {
 public:
  // The start time is reset on each request, so every reply is timed from the last bytes sent. For
  // example, a reply 12500 µs later prints as "+12.50 ms". The clock argument passed in is not
  // used.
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
  // Set at construction, so bytes received before anything is sent are timed from the creation of
  // the trace.
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// Parses a command's arguments and runs it, or prints the problem and the usage.
template <typename Arguments, typename Parsed, typename Run>
int parsedThen(const Parsed& parsed, const std::string& usage, Run run) {
  // A parse error prints its message and the usage, then ends with exit status 2; otherwise the
  // parsed arguments go to run.
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
    printUsage(error->message, usage);
    return cli::kExitUsage;
  }
  return run(std::get<Arguments>(parsed));
}

void printLine(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

// A volatile std::sig_atomic_t is the type a signal handler may write to.
volatile std::sig_atomic_t g_interrupted = 0;

void onInterrupt(int) {
  g_interrupted = 1;
}

// A signal handler may only set a flag; the event loop looks at it ten times a second and then
// does what the command does on Ctrl-C.
class InterruptWatch {
 public:
  // Both SIGINT and SIGTERM set the flag. Nothing here resets it, so once it is set the callback
  // runs again on every 100 ms tick until the loop stops.
  explicit InterruptWatch(std::function<void()> onInterrupted) {
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    QObject::connect(&m_timer, &QTimer::timeout, [f = std::move(onInterrupted)] {
      if (g_interrupted) f();
    });
    m_timer.start(100);
  }

 private:
  QTimer m_timer;
};

int probe(const cli::ProbeArguments& arguments) {
  const cli::ResolvedLine resolved = resolvedLineNoting(arguments);
  const comm::LineSettings line = deviceLine(arguments, resolved);
  const comm::Framing framing = resolved.framing();

  comm::QtSerialPort port;
  comm::SteadyClock clock;
  HexTrace trace;
  // Stays at failure unless the outcome callback sets it.
  int exitCode = cli::kExitFailed;
  bool ended = false;
  cli::ProbeTransaction transaction(port, clock, framing, arguments,
                                    [&](const cli::ProbeOutcome& outcome) {
                                      for (const auto& l : outcome.out) printLine(l);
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
  // Starting is deferred into the running loop, so an outcome reported during start reaches a
  // running loop through exit(). The watchdog is armed only when start did not already end the
  // transaction, and when it fires it abandons the transaction.
  QTimer::singleShot(0, [&] {
    transaction.start(line);
    if (!ended) watchdog.start(transaction.watchdogMs());
  });
  QCoreApplication::exec();
  // Trace notes are printed only after the loop has returned.
  if (arguments.trace) {
    for (const auto& note : transaction.traceNotes()) std::fprintf(stderr, "%s\n", note.c_str());
  }
  return exitCode;
}

int monitorCommand(const cli::MonitorArguments& arguments) {
  const cli::ResolvedLine resolved = resolvedLineNoting(arguments);
  const comm::LineSettings line = deviceLine(arguments, resolved);

  comm::QtSerialPort port;
  comm::SteadyClock clock;
  cli::MonitorRun run(port, clock, arguments, resolved.framing(), printLine);
  // Starts as success; only a lost port turns it into failure.
  int exitCode = cli::kExitOk;
  run.setPortGone([&](const std::string& message) {
    std::fprintf(stderr, "velkor-cli: port lost: %s\n", message.c_str());
    exitCode = cli::kExitFailed;
    QCoreApplication::exit(exitCode);
  });
  std::string error;
  // The command returns before the event loop runs when the port cannot be opened.
  if (!run.start(line, error)) {
    std::fprintf(stderr, "velkor-cli: cannot open %s\n", error.c_str());
    return cli::kExitFailed;
  }
  QTimer seconds;
  QObject::connect(&seconds, &QTimer::timeout, [&] { run.secondTick(); });
  seconds.start(1000);
  const InterruptWatch interrupt([] { QCoreApplication::quit(); });
  // With --seconds the loop quits after that many seconds. Whether the loop ends by time, by
  // Ctrl-C or by port loss, finish() runs after it.
  if (arguments.seconds)
    QTimer::singleShot(*arguments.seconds * 1000, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  run.finish();
  return exitCode;
}

int searchCommand(const cli::SearchArguments& arguments) {
  cli::LineOptions options;
  options.port = arguments.port;
  // The search sets every line setting itself; only the device comes from the options.
  const comm::LineSettings line = deviceLine(options, cli::ResolvedLine{});

  comm::QtSerialPort port;
  comm::SteadyClock clock;
  int exitCode = cli::kExitFailed;
  cli::SearchRun run(port, clock, printLine, [&](int code) {
    exitCode = code;
    QCoreApplication::exit(code);
  });
  std::string error;
  if (!run.start(arguments, line, error)) {
    std::fprintf(stderr, "velkor-cli: cannot open %s\n", error.c_str());
    return cli::kExitFailed;
  }
  // Ctrl-C aborts the search, which then prints its end like any other.
  const InterruptWatch interrupt([&] { run.abort(); });
  QCoreApplication::exec();
  return exitCode;
}

int setProtocolCommand(const cli::SetProtocolArguments& arguments) {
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
  cli::SetProtocolRun run(port, clock, printLine, [&](int code) {
    exitCode = code;
    QCoreApplication::exit(code);
  });
  // Deferred like the probe, so the done callback's exit() is called from inside the running loop.
  QTimer::singleShot(0, [&] { run.start(plan); });
  QCoreApplication::exec();
  return exitCode;
}

void printError(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

// Runs a backup or restore on the port until it ends; Ctrl-C stops the transfer where it is.
template <typename Run, typename Arguments>
int transferCommand(const Arguments& arguments) {
  const cli::ResolvedLine resolved = resolvedLineNoting(arguments);
  const comm::LineSettings line = deviceLine(arguments, resolved);

  comm::QtSerialPort port;
  comm::SteadyClock clock;
  int exitCode = cli::kExitFailed;
  Run run(port, clock, resolved.framing(), arguments, printLine, printError, [&](int code) {
    exitCode = code;
    QCoreApplication::exit(code);
  });
  // When start returns false, done has already stored the exit code, and the loop is not entered
  // because the exit() it requested would be lost. The Ctrl-C handlers are installed only after a
  // successful start; before that, SIGINT keeps its default action.
  if (!run.start(line)) return exitCode;
  const InterruptWatch interrupt([&] { run.interrupt(); });
  QCoreApplication::exec();
  return exitCode;
}

// Samples until the run time is over, Ctrl-C, or the recording ends by itself.
int recordCommand(const cli::RecordArguments& arguments) {
  const cli::ResolvedLine resolved = resolvedLineNoting(arguments);
  const comm::LineSettings line = deviceLine(arguments, resolved);

  comm::QtSerialPort port;
  comm::SteadyClock clock;
  comm::QtRepeatingTimer timer;
  const recorder::LocalTimeOfDay timeOfDay;
  int exitCode = cli::kExitFailed;
  bool ended = false;
  cli::RecordRun run(port, clock, timer, timeOfDay, resolved.framing(), arguments, printLine,
                     printError, [&](int code) {
                       exitCode = code;
                       ended = true;
                       QCoreApplication::exit(code);
                     });
  if (!run.start(line)) return exitCode;
  // Ctrl-C and the time limit both end the recording through finish(), whose done callback then
  // stops the loop.
  const InterruptWatch interrupt([&] { run.finish(); });
  if (arguments.seconds) QTimer::singleShot(*arguments.seconds * 1000, [&] { run.finish(); });
  // An end told before the loop runs would be lost to it.
  if (!ended) QCoreApplication::exec();
  return exitCode;
}

int portsCommand(const cli::PortsArguments&) {
  // Lists the system's ports with no event loop; the report decides the exit status.
  const cli::PortsReport report =
      cli::portsReport(comm::systemSerialDeviceMap(), comm::systemDeviceInspector());
  for (const std::string& line : report.lines) printLine(line);
  return report.exitCode;
}

// One command: its name as typed, a function that builds its usage text, and a function that
// parses and runs it. The captureless lambdas in the table convert to the run pointer.
struct Command {
  const char* name;
  std::string (*usage)();
  int (*run)(const std::vector<std::string>& args);
};

// The order of these entries is the order in which the usage texts appear in the full usage.
const Command kCommands[] = {
    {"probe", cli::probeUsage,
     [](const std::vector<std::string>& args) {
       return parsedThen<cli::ProbeArguments>(cli::parseProbeArguments(args), cli::probeUsage(),
                                              probe);
     }},
    {"monitor", cli::monitorUsage,
     [](const std::vector<std::string>& args) {
       return parsedThen<cli::MonitorArguments>(cli::parseMonitorArguments(args),
                                                cli::monitorUsage(), monitorCommand);
     }},
    {"search", cli::searchUsage,
     [](const std::vector<std::string>& args) {
       return parsedThen<cli::SearchArguments>(cli::parseSearchArguments(args), cli::searchUsage(),
                                               searchCommand);
     }},
    {"set-protocol", cli::setProtocolUsage,
     [](const std::vector<std::string>& args) {
       return parsedThen<cli::SetProtocolArguments>(cli::parseSetProtocolArguments(args),
                                                    cli::setProtocolUsage(), setProtocolCommand);
     }},
    {"backup", cli::backupUsage,
     [](const std::vector<std::string>& args) {
       return parsedThen<cli::BackupArguments>(
           cli::parseBackupArguments(args), cli::backupUsage(),
           transferCommand<cli::BackupRun, cli::BackupArguments>);
     }},
    {"restore", cli::restoreUsage,
     [](const std::vector<std::string>& args) {
       return parsedThen<cli::RestoreArguments>(
           cli::parseRestoreArguments(args), cli::restoreUsage(),
           transferCommand<cli::RestoreRun, cli::RestoreArguments>);
     }},
    {"params", cli::paramsUsage,
     [](const std::vector<std::string>& args) {
       return parsedThen<cli::ParamsArguments>(
           cli::parseParamsArguments(args), cli::paramsUsage(),
           transferCommand<cli::ParamsRun, cli::ParamsArguments>);
     }},
    {"par", cli::parUsage,
     [](const std::vector<std::string>& args) {
       return parsedThen<cli::ParArguments>(
           cli::parseParArguments(args), cli::parUsage(), [](const cli::ParArguments& par) {
             // Without a port only files are read.
             if (par.port.empty()) return cli::runParFiles(par, printLine, printError);
             return transferCommand<cli::ParDiffRun, cli::ParArguments>(par);
           });
     }},
    {"record", cli::recordUsage,
     [](const std::vector<std::string>& args) {
       return parsedThen<cli::RecordArguments>(cli::parseRecordArguments(args), cli::recordUsage(),
                                               recordCommand);
     }},
    {"ports", cli::portsUsage,
     [](const std::vector<std::string>& args) {
       return parsedThen<cli::PortsArguments>(cli::parsePortsArguments(args), cli::portsUsage(),
                                              portsCommand);
     }},
};

constexpr const char* kOverview =
    "velkor-cli: the controllers' communication without windows, on a serial port given as a\n"
    "device path or COMn (velkor-cli ports lists them). velkor-cli COMMAND --help shows one\n"
    "command. Exit status 0 on success, 1 on failure, 2 for bad arguments.\n\n";

}  // namespace

int main(int argc, char** argv) {
  // Qt's own UNIX event dispatcher: the GLib one costs several times the work per wake-up, and
  // nothing here needs GLib's loop.
  qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  // argv[0], the program's own name, is left out, so args[0] is the command name.
  std::vector<std::string> args(argv + 1, argv + argc);
  const std::string name = args.empty() ? std::string() : args[0];
  const Command* command = nullptr;
  std::string allUsages;
  // The loop goes through every entry even after a match, because the full usage text for --help
  // and for errors needs all of them. If two entries had the same name, the later one would be
  // chosen.
  for (const Command& c : kCommands) {
    if (name == c.name) command = &c;
    allUsages += c.usage();
  }
  // --help counts here only as the first argument; it prints the overview and every usage to
  // stdout and exits with status 0.
  if (name == "--help" || name == "-h") {
    std::fputs((kOverview + allUsages).c_str(), stdout);
    return cli::kExitOk;
  }
  if (!command) {
    printUsage(name.empty() ? "a command is required" : "unknown command " + name, allUsages);
    return cli::kExitUsage;
  }
  // The command name is removed, so each parser receives only what follows it.
  args.erase(args.begin());
  // This is checked before parsing, so --help anywhere after the command shows that command's
  // usage even when other arguments are bad. The same happens when "--help" appears as an option's
  // value.
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::fputs(command->usage().c_str(), stdout);
    return cli::kExitOk;
  }
  return command->run(args);
}
