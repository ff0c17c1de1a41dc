/*
 * Parses the backup and restore command lines and runs them over a serial line. SetTransferRun
 * owns a fresh monitor state and an engine that reaches the port through a TappedLine; its
 * Observer turns engine events into readiness or failure. start runs the subclass's precheck,
 * opens the line and polls the one address. Once the first parameter cycle closes, ready prints
 * the model and calls controllerReady, which raises an upload or write job whose end leads to
 * finished or fail. fail and succeed set m_ended and call m_done only for the first end, and after
 * that callbacks print nothing.
 */
#include "cli/backup_command.h"

#include <cstdio>
#include <system_error>

#include "backup/par_file.h"
#include "backup/transfer_rules.h"
#include "comm/messages.h"
#include "monitor/transfer_jobs.h"
#include "monitor/write_jobs.h"

namespace velkor::cli {

namespace {

// The shared usage head: the command name, the port option, the line options from
// lineOptionsUsage, then this command's own options, indented.
std::string transferUsage(const char* command, const char* options) {
  return std::string("usage: velkor-cli ") + command + " --port PATH|COMn\n" +
         std::string(lineOptionsUsage()) + "         " + options + "\n";
}

// The options both commands share: --address, --yes and the line options. True when taken;
// problem is set when the value is wrong.
bool takeCommon(const std::string& a, const std::string& v, LineOptions& line, int& address,
                bool& addressGiven, std::string& problem) {
  // Line options are tried first; the text takeLineOption gives becomes problem, which stays empty
  // when the value was good.
  if (auto taken = takeLineOption(a, v, line)) {
    problem = *taken;
    return true;
  }
  if (a == "--address") {
    // The range the monitor reaches; 0 is the broadcast, which --all asks for.
    const auto n = numberIn(v, 1, 247);
    if (!n) {
      problem = "--address takes an address 1..247";
    } else {
      address = static_cast<int>(*n);
      addressGiven = true;
    }
    return true;
  }
  return false;
}

std::string firmwareText(int firmware) {
  char text[16];
  // The minor byte is printed as two hex digits, so 0x250 prints as "2.50" and 0x320 as "3.20".
  std::snprintf(text, sizeof text, "%d.%02X", (firmware >> 8) & 0xFF, firmware & 0xFF);
  return text;
}

bool knownModel(int model) {
  // These are the four model codes downloadStepCount has steps for; any other code ends the run as
  // soon as the controller is identified.
  return model == 0 || model == 1 || model == 2 || model == 6;
}

}  // namespace

std::string backupUsage() {
  return transferUsage("backup", "--address A --out FILE.par [--yes]") +
         "  Uploads the whole parameter set of the controller at address A, as the monitor's\n"
         "  PARAMETERS > UPLOAD does, and saves it to FILE.par (260 bytes, or 300 for model\n"
         "  code 6 from firmware 2.50 on). An existing file is replaced only with --yes; a failed\n"
         "  save leaves it as it was. Progress on standard error; exits 0 only when the file was\n"
         "  written.\n";
}

std::string restoreUsage() {
  return transferUsage("restore", "--address A [--all] --in FILE.par [--yes]") +
         "  Checks FILE.par against the controller at address A (its length and check byte) and\n"
         "  writes the set to it, as WRITE TO SELECTED DEVICE does; with --all to every\n"
         "  controller on the line at once (broadcast), with the steps of the controller at A,\n"
         "  which is still needed. The questions the window asks (a set of another model, the\n"
         "  broadcast) are printed and answered No unless --yes is given. Progress on standard\n"
         "  error; exits 0 only when every write was echoed (nobody echoes a broadcast: there a\n"
         "  write counts as made once its wait is over).\n";
}

std::variant<BackupArguments, UsageError> parseBackupArguments(
    const std::vector<std::string>& args) {
  BackupArguments b;
  bool address = false;
  // --yes stands alone. Every other argument must be an option followed by its value, so a bare
  // word or a final option with no value ends parsing with a usage error.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--yes") {
      b.yes = true;
      continue;
    }
    if (!a.starts_with("--")) return UsageError{"unexpected argument " + a};
    if (i + 1 >= args.size()) return UsageError{a + " needs a value"};
    const std::string& v = args[++i];
    std::string problem;
    // The separate flag records that --address was given, whatever value b.address starts with.
    if (takeCommon(a, v, b, b.address, address, problem)) {
      if (!problem.empty()) return UsageError{problem};
    } else if (a == "--out") {
      if (v.empty()) return UsageError{"--out needs a file name"};
      b.out = v;
    } else {
      return UsageError{"unknown option " + a};
    }
  }
  // Requirements are checked only after the whole list has been read, and a missing port is
  // reported first.
  if (b.port.empty()) return UsageError{"--port is required"};
  if (!address || b.out.empty()) return UsageError{"--address and --out are required"};
  return b;
}

std::variant<RestoreArguments, UsageError> parseRestoreArguments(
    const std::vector<std::string>& args) {
  RestoreArguments r;
  bool address = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Both flags may appear anywhere and more than once.
    if (a == "--yes" || a == "--all") {
      (a == "--yes" ? r.yes : r.all) = true;
      continue;
    }
    if (!a.starts_with("--")) return UsageError{"unexpected argument " + a};
    if (i + 1 >= args.size()) return UsageError{a + " needs a value"};
    const std::string& v = args[++i];
    std::string problem;
    if (takeCommon(a, v, r, r.address, address, problem)) {
      if (!problem.empty()) return UsageError{problem};
    } else if (a == "--in") {
      if (v.empty()) return UsageError{"--in needs a file name"};
      r.in = v;
    } else {
      return UsageError{"unknown option " + a};
    }
  }
  if (r.port.empty()) return UsageError{"--port is required"};
  // This is checked before the general requirement, so that --all without --address gets the
  // message that says why.
  if (!address && r.all) {
    return UsageError{"--all needs --address too: that controller's steps are written to all"};
  }
  if (!address || r.in.empty()) return UsageError{"--address and --in are required"};
  return r;
}

// ---- dialogs ----

void CommandLineDialogs::inform(std::string_view text, std::string_view) {
  // The caption is dropped; only the text is printed.
  m_print(std::string(text));
}

bool CommandLineDialogs::answer(std::string_view text) {
  m_print(std::string(text));
  // Nobody is asked at a terminal: --yes gives the answer, and both the question and the answer
  // are printed.
  m_print(m_yes ? "Yes (--yes)" : "No: nobody is asked here; --yes answers Yes");
  return m_yes;
}

bool CommandLineDialogs::askOkCancel(std::string_view text, std::string_view) {
  return answer(text);
}

bool CommandLineDialogs::askYesNo(std::string_view text, std::string_view) {
  return answer(text);
}

// ---- the run ----

class SetTransferRun::Observer : public monitor::MonitorObserver {
 public:
  explicit Observer(SetTransferRun& run) : m_run(run) {}

  void slotIdentified(int) override {
    if (m_run.m_ended) return;
    const monitor::Slot& slot = m_run.m_state.selected();
    // Without a known model code there are no download steps or set layout, so the run ends at
    // identification.
    if (!knownModel(slot.modelCode())) {
      m_run.fail("the controller at address " + std::to_string(m_run.m_address) +
                 " reports no model code this program knows");
    }
  }
  // A non-status reply marks the parameter block as seen, and the next status reply after it means
  // a whole cycle was read. Later calls to ready return at once through m_ready.
  void pollReply(int, monitor::Kind kind, std::span<const int>) override {
    // The first status reply after the block closes the first parameter cycle.
    if (!monitor::isStatusKind(kind)) {
      m_run.m_blockSeen = true;
    } else if (m_run.m_blockSeen) {
      m_run.ready();
    }
  }
  // A locked model code 2 controller never gets a parameter cycle: its status is all there is.
  void panelFromStatus() override { m_run.ready(); }
  void errorMessage(std::string_view text) override { m_run.errorShown(text); }
  // The monitor rests until someone changes an address; here nobody will.
  void restingChanged(bool resting) override {
    // Only the change into resting counts, and only while the run is still going.
    if (!resting || m_run.m_ended) return;
    m_run.fail("a controller at another address answered: two controllers may share address " +
               std::to_string(m_run.m_address));
  }
  // Losing the slot and polling stopping are both reported as no answer.
  void slotDropped(int) override { m_run.noController(); }
  void pollingStopped() override { m_run.noController(); }

 private:
  SetTransferRun& m_run;
};

SetTransferRun::SetTransferRun(comm::SerialPort& port, const comm::Clock& clock,
                               comm::Framing framing, int address, Print out, Print err, Done done)
    : m_framing(framing),
      m_address(address),
      m_out(std::move(out)),
      m_err(std::move(err)),
      m_done(std::move(done)),
      m_observer(std::make_unique<Observer>(*this)),
      m_binding(port, clock) {
  // The state is reset before the line and the engine are made, so the engine starts from a
  // cleared state.
  monitor::ResetMonitor(m_state);
  // Once the run has ended nothing more goes out.
  m_line = std::make_unique<TappedLine>(
      m_binding, TappedLine::Tap{[this] { return !m_ended; }, [this] { requestSent(); }});
  m_engine = std::make_unique<monitor::MonitorEngine>(m_state, *m_line, *m_observer);
  // The binding gets the engine only once it exists; the destructor takes it away again before
  // stopping the engine.
  m_binding.setEngine(m_engine.get());
}

SetTransferRun::~SetTransferRun() {
  // Ended by now, or it is as good as interrupted: what the engine still reports is not printed.
  m_ended = true;
  m_binding.setEngine(nullptr);
  m_engine->stop();
}

bool SetTransferRun::start(const comm::LineSettings& line) {
  // precheck runs before the line is opened, so a failed check never touches the port; precheck
  // has already called fail.
  if (!precheck()) return false;
  m_binding.setLine({line, m_framing});
  m_engine->toggleSlot(0, {m_address, m_address, m_address, m_address});
  // No connection after the toggle is taken as the port not opening, and the binding's last error
  // says why.
  if (m_state.ConnectedCount == 0) {
    fail("cannot open " + m_binding.lastError());
    return false;
  }
  for (const auto& warning : m_binding.openWarnings()) m_err("warning: " + warning);
  m_err("connecting to the controller at address " + std::to_string(m_address));
  return true;
}

void SetTransferRun::interrupt() {
  if (m_ended) return;
  // fail comes before stop, so any end the engine reports while stopping finds m_ended set and is
  // ignored.
  fail(std::string(jobName()) + " interrupted");
  m_engine->stop();
}

void SetTransferRun::fail(const std::string& text, const std::string& detail) {
  if (m_ended) return;
  m_ended = true;
  m_err(text);
  if (!detail.empty()) m_err(detail);
  // m_done is called only once, because every later fail or succeed returns at the m_ended check.
  m_done(kExitFailed);
}

void SetTransferRun::succeed() {
  if (m_ended) return;
  m_ended = true;
  m_done(kExitOk);
}

void SetTransferRun::ready() {
  if (m_ready || m_ended) return;
  m_ready = true;
  const monitor::Slot& slot = m_state.selected();
  m_err("address " + std::to_string(m_address) + ": model code " +
        std::to_string(slot.modelCode()) + ", firmware " + firmwareText(slot.FirmwareVersion));
  controllerReady();
}

void SetTransferRun::errorShown(std::string_view text) {
  if (m_ended) return;
  m_err(std::string(text));
  m_lastError = std::string(text);
  m_errorSinceSend = true;
  // The streak counts errors across sends: requestSent clears it only when no error came since the
  // previous send. An error on every request keeps adding to it until the run gives up.
  if (++m_errorsInARow >= kMaxErrorsInARow) {
    fail("given up after " + std::to_string(m_errorsInARow) + " failed transactions in a row");
  }
}

void SetTransferRun::requestSent() {
  if (!m_errorSinceSend) m_errorsInARow = 0;
  m_errorSinceSend = false;
}

void SetTransferRun::noController() {
  if (m_ended) return;
  std::string text = "no answer from the controller at address " + std::to_string(m_address);
  // The binding's last error, when there is one, is added in brackets.
  if (!m_binding.lastError().empty()) text += " (" + m_binding.lastError() + ")";
  fail(text);
}

void SetTransferRun::raise(std::unique_ptr<monitor::Job> job) {
  m_err(std::string(jobName()) + " started");
  // A job the engine does not take has been told "stopped" already, which ended the run.
  m_engine->raise(std::move(job));
}

monitor::JobReport SetTransferRun::report() {
  monitor::JobReport r;
  r.progress = [this](int permille) {
    // Progress prints once per tenth. For example, permille 350 gives tenth 3 and "30%"; a later
    // 399 prints nothing because 3 is not above m_lastTenth, and 1000 prints "100%".
    const int tenth = permille / 100;
    if (m_ended || tenth <= m_lastTenth) return;
    m_lastTenth = tenth;
    m_err(std::string(jobName()) + " " + std::to_string(tenth * 10) + "%");
  };
  r.ended = [this](monitor::JobEnd end, std::string_view text) {
    if (m_ended) return;
    switch (end) {
      case monitor::JobEnd::Finished:
        finished();
        break;
      case monitor::JobEnd::Failed:
        fail(std::string(jobName()) + " failed: " + std::string(text));
        break;
      case monitor::JobEnd::Stopped: {
        std::string why = m_lastError;
        // A port error, when there is one, is preferred to the last transaction error as the
        // reason.
        if (!m_binding.lastError().empty()) why = m_binding.lastError();
        fail(std::string(jobName()) + " stopped" + (why.empty() ? "" : ": " + why));
        break;
      }
    }
  };
  return r;
}

// ---- backup ----

BackupRun::BackupRun(comm::SerialPort& port, const comm::Clock& clock, comm::Framing framing,
                     const BackupArguments& args, Print out, Print err, Done done)
    : SetTransferRun(port, clock, framing, args.address, std::move(out), std::move(err),
                     std::move(done)),
      m_args(args) {}

bool BackupRun::precheck() {
  // What would make the save fail is found before the controller is read.
  std::error_code error;
  // With a bare file name the folder is the working directory.
  const std::filesystem::path folder =
      m_args.out.has_parent_path() ? m_args.out.parent_path() : std::filesystem::path(".");
  // Errors from these queries are not reported: a path that cannot be examined counts as not being
  // a folder or not existing.
  if (std::filesystem::is_directory(m_args.out, error)) {
    fail(std::string(comm::msg::FailToSaveFile), m_args.out.string() + " is a folder");
    return false;
  }
  if (!std::filesystem::is_directory(folder, error)) {
    fail(std::string(comm::msg::FailToSaveFile), "no folder " + folder.string());
    return false;
  }
  if (std::filesystem::exists(m_args.out, error)) {
    // The overwrite question is asked here, before the controller is read, and --yes answers it.
    CommandLineDialogs terminal(m_args.yes, err());
    comm::Dialogs& dialogs = terminal;
    if (!dialogs.askOkCancel(std::string(comm::msg::OverWriteFile) +
                             m_args.out.filename().string())) {
      fail("nothing read, " + m_args.out.string() + " left as it was");
      return false;
    }
  }
  return true;
}

void BackupRun::controllerReady() {
  // A model code 0 controller without communication write is refused before any read is made.
  if (const std::string_view refusal = backup::uploadRefusal(state()); !refusal.empty()) {
    fail(std::string(refusal));
    return;
  }
  raise(std::make_unique<monitor::UploadJob>(state().SelectedSlot, report()));
}

void BackupRun::finished() {
  const monitor::ParameterSet& set = state().Parameters;
  out()(monitor::deviceSignature(set) + std::string(comm::msg::UploadedIntoBuffer));
  // Although the set was read, the run fails when the file cannot be written; writeParFile's
  // reason is printed under the message.
  if (const std::string why = backup::writeParFile(m_args.out, set); !why.empty()) {
    fail(std::string(comm::msg::FailToSaveFile), why);
    return;
  }
  out()(monitor::deviceSignature(set) + std::string(comm::msg::SavedToFile));
  err()(std::to_string(set.fileLength()) + " bytes in " + m_args.out.string());
  succeed();
}

// ---- restore ----

RestoreRun::RestoreRun(comm::SerialPort& port, const comm::Clock& clock, comm::Framing framing,
                       const RestoreArguments& args, Print out, Print err, Done done)
    : SetTransferRun(port, clock, framing, args.address, std::move(out), std::move(err),
                     std::move(done)),
      m_args(args) {}

bool RestoreRun::precheck() {
  // A file no controller would take keeps the line untouched.
  if (backup::readParFile(m_args.in, monitor::kSmallSetData).problem ==
      backup::ParFileProblem::CannotOpen) {
    fail(std::string(comm::msg::CannotOpenSeekRead), m_args.in.string());
    return false;
  }
  std::error_code error;
  const auto length = std::filesystem::file_size(m_args.in, error);
  constexpr std::uintmax_t kSmallFile = monitor::kSmallSetData + monitor::kTrailerSize;
  constexpr std::uintmax_t kLargeFile = monitor::kLargeSetData + monitor::kTrailerSize;
  // Either set size passes here; a 300-byte file for a controller that takes 260 is refused later
  // in controllerReady as WrongLength.
  if (error || (length != kSmallFile && length != kLargeFile)) {
    fail(std::string(comm::msg::FileLengthOrContentError),
         m_args.in.string() + ": " +
             (error ? error.message()
                    : std::to_string(length) + " bytes, a set file has 260 or 300"));
    return false;
  }
  return true;
}

void RestoreRun::controllerReady() {
  const int dataSize = monitor::setDataSizeFor(state().selected());
  // The file is read again, now with the size this controller takes, so it is judged as it is at
  // this moment.
  const backup::ParFileRead read = backup::readParFile(m_args.in, dataSize);
  const std::string expected = std::to_string(dataSize + monitor::kTrailerSize);
  switch (read.problem) {
    case backup::ParFileProblem::CannotOpen:
      fail(std::string(comm::msg::CannotOpenSeekRead), m_args.in.string());
      return;
    case backup::ParFileProblem::ReadFailed:
      fail(std::string(comm::msg::CannotReadToBuffer), m_args.in.string());
      return;
    case backup::ParFileProblem::WrongLength:
      fail(std::string(comm::msg::FileLengthOrContentError),
           m_args.in.string() + ": the controller at address " + std::to_string(address()) +
               " takes a file of " + expected + " bytes");
      return;
    case backup::ParFileProblem::BadTrailer:
      fail(std::string(comm::msg::FileLengthOrContentError),
           m_args.in.string() + ": its check byte is not the sum of the three bytes before it");
      return;
    case backup::ParFileProblem::None:
      break;
  }
  // confirmDownload reads the set from the state's buffer, so the set is put there first.
  state().Parameters = read.set;
  out()(monitor::deviceSignature(state().Parameters) + std::string(comm::msg::LoadedParameters));
  CommandLineDialogs dialogs(m_args.yes, err());
  std::optional<std::vector<monitor::WriteStep>> steps =
      backup::confirmDownload(state(), m_args.all, dialogs);
  if (!steps) {
    fail("nothing written");
    return;
  }
  // An empty list would be a download with nothing to write, so it is reported as a failure
  // instead of being raised.
  if (steps->empty()) {
    fail("no writes for the controller at address " + std::to_string(address()));
    return;
  }
  // The count is kept for the summary in finished, because the steps are moved into the job.
  m_writes = steps->size();
  raise(std::make_unique<monitor::WriteSequenceJob>(state().SelectedSlot, "download",
                                                    std::move(*steps), m_args.all, report()));
}

void RestoreRun::finished() {
  const std::string writes = std::to_string(m_writes) + " writes";
  out()(m_args.all ? "restore done: " + writes + " broadcast to every controller on the line"
                   : "restore done: " + writes + " to the controller at address " +
                         std::to_string(address()));
  succeed();
}

}  // namespace velkor::cli
