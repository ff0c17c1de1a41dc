#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/line_options.h"
#include "cli/tapped_line.h"
#include "comm/clock.h"
#include "comm/dialogs.h"
#include "comm/serial_port.h"
#include "monitor/monitor_engine.h"
#include "monitor/monitor_link_binding.h"
#include "monitor/monitor_state.h"

namespace velkor::cli {

// The command line of `velkor-cli backup`.
struct BackupArguments : LineOptions {
  int address = 1;
  std::filesystem::path out;
  bool yes = false;  // an existing file may be replaced
};

// The command line of `velkor-cli restore`. The controller at address gives the set size the
// file must have and the write steps, also with --all, as the window always has one selected.
struct RestoreArguments : LineOptions {
  int address = 1;
  bool all = false;  // written to every controller on the line at once (broadcast)
  std::filesystem::path in;
  bool yes = false;  // the questions are answered Yes
};

std::string backupUsage();
std::string restoreUsage();
// args: everything after the command's name.
std::variant<BackupArguments, UsageError> parseBackupArguments(
    const std::vector<std::string>& args);
std::variant<RestoreArguments, UsageError> parseRestoreArguments(
    const std::vector<std::string>& args);

// Questions and messages of the transfer checks on a terminal: every text is printed; a question
// is answered Yes only when the command line said so beforehand (--yes), as nobody is asked.
class CommandLineDialogs : public comm::Dialogs {
 public:
  using Print = std::function<void(const std::string&)>;
  CommandLineDialogs(bool yes, Print print) : m_yes(yes), m_print(std::move(print)) {}

  void inform(std::string_view text, std::string_view caption) override;
  bool askOkCancel(std::string_view text, std::string_view caption) override;
  bool askYesNo(std::string_view text, std::string_view caption) override;
  std::optional<std::string> chooseOpenFile(std::string_view) override { return std::nullopt; }
  std::optional<std::string> chooseSaveFile(std::string_view) override { return std::nullopt; }

 private:
  bool answer(std::string_view text);

  bool m_yes;
  Print m_print;
};

// One whole-set transfer with one controller on the monitor engine: it connects to the
// controller and waits until it has been identified and its parameters read once (what the
// window knows before its transfer commands can be used), then the transfer runs as the window
// raises it. Results go to out, progress and problems to err; done is told the exit code once.
// Nothing is stopped from inside the engine's calls: whoever owns the run destroys it after done.
class SetTransferRun {
 public:
  using Print = std::function<void(const std::string&)>;
  using Done = std::function<void(int exitCode)>;

  SetTransferRun(comm::SerialPort& port, const comm::Clock& clock, comm::Framing framing,
                 int address, Print out, Print err, Done done);
  virtual ~SetTransferRun();
  SetTransferRun(const SetTransferRun&) = delete;
  SetTransferRun& operator=(const SetTransferRun&) = delete;

  // Checks what can be checked before the line is used, opens the port and connects the
  // controller. False when the run has ended already (done has been told why).
  bool start(const comm::LineSettings& line);
  // Ctrl-C: the transfer stops where it is.
  void interrupt();

  bool ended() const { return m_ended; }
  const monitor::MonitorState& state() const { return m_state; }

 protected:
  // Before the port is opened; false when the run ended.
  virtual bool precheck() { return true; }
  // The controller is identified and its parameters read.
  virtual void controllerReady() = 0;
  virtual std::string_view jobName() const = 0;

  // text, then a line that says more about it when there is one.
  void fail(const std::string& text, const std::string& detail = {});
  void succeed();
  // Raises the job with progress on err; finished() follows when it ends well.
  void raise(std::unique_ptr<monitor::Job> job);
  virtual void finished() = 0;
  monitor::JobReport report();

  const Print& out() const { return m_out; }
  const Print& err() const { return m_err; }
  monitor::MonitorState& state() { return m_state; }
  int address() const { return m_address; }

 private:
  class Observer;
  void ready();
  void errorShown(std::string_view text);
  void requestSent();
  void noController();

  comm::Framing m_framing;
  int m_address;
  Print m_out;
  Print m_err;
  Done m_done;
  bool m_ended = false;
  bool m_ready = false;
  bool m_blockSeen = false;  // a reply of the parameter block came in
  int m_lastTenth = 0;       // the last progress step printed ("started" stands for 0)
  int m_errorsInARow = 0;
  bool m_errorSinceSend = false;
  std::string m_lastError;

  monitor::MonitorState m_state;
  std::unique_ptr<Observer> m_observer;
  monitor::MonitorLinkBinding m_binding;
  std::unique_ptr<TappedLine> m_line;
  std::unique_ptr<monitor::MonitorEngine> m_engine;
};

// velkor-cli backup: the controller's whole set, uploaded and saved to the file.
class BackupRun : public SetTransferRun {
 public:
  BackupRun(comm::SerialPort& port, const comm::Clock& clock, comm::Framing framing,
            const BackupArguments& args, Print out, Print err, Done done);

 protected:
  bool precheck() override;
  void controllerReady() override;
  std::string_view jobName() const override { return "upload"; }
  void finished() override;

 private:
  BackupArguments m_args;
};

// velkor-cli restore: the file checked against the controller and written to it, or to all.
class RestoreRun : public SetTransferRun {
 public:
  RestoreRun(comm::SerialPort& port, const comm::Clock& clock, comm::Framing framing,
             const RestoreArguments& args, Print out, Print err, Done done);

 protected:
  bool precheck() override;
  void controllerReady() override;
  std::string_view jobName() const override { return "download"; }
  void finished() override;

 private:
  RestoreArguments m_args;
  std::size_t m_writes = 0;
};

// A limit on failed transactions in a row: replies that keep coming back broken are repeated
// without end by the engine, and a command must end.
inline constexpr int kMaxErrorsInARow = 20;

}  // namespace velkor::cli
