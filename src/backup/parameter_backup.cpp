/*
 * ParameterBackup runs the file and transfer commands against the shared monitor state, and each
 * command returns at once while a transfer runs. Upload and download raise an engine job: its
 * progress callback repaints the caption's bar, and its end callback clears m_running and repaints
 * the menus. Open and save go through the par_file functions. m_running, m_setReady and
 * m_fileNameKnown together decide which entries showMenus enables. When a deferral is set, the
 * message box after a finished upload goes through later, so it opens only after the engine's
 * reply handling is done.
 */
#include "backup/parameter_backup.h"

#include <memory>

#include "backup/par_file.h"
#include "backup/transfer_rules.h"
#include "comm/messages.h"
#include "monitor/transfer_jobs.h"

namespace velkor::backup {

namespace {
constexpr std::string_view kUploadCaption = "UPLOAD";
constexpr std::string_view kWriteSelectedCaption = "WRITE TO SELECTED DEVICE";
constexpr std::string_view kWriteAllCaption = "WRITE TO ALL CONNECTED DEVICE";
}  // namespace

ParameterBackup::ParameterBackup(const monitor::MonitorState& state,
                                 monitor::MonitorCommands& engine, monitor::MonitorScreen& screen,
                                 comm::Dialogs& dialogs)
    : m_state(state), m_engine(engine), m_screen(screen), m_dialogs(dialogs) {}

void ParameterBackup::later(std::function<void()> action) {
  if (m_defer) {
    m_defer(std::move(action));
  } else {
    action();
  }
}

void ParameterBackup::showMenus() {
  monitor::BackupMenus menus;
  menus.open = !m_running;
  // SAVE needs a name from an earlier OPEN or SAVE AS as well as a set; SAVE AS and both writes
  // need only the set.
  menus.save = !m_running && m_setReady && m_fileNameKnown;
  menus.saveAs = menus.writeSelected = menus.writeAll = !m_running && m_setReady;
  m_screen.showBackupMenus(menus);
}

void ParameterBackup::monitorReset() {
  // m_fileName itself is kept; only the flag is cleared, so SAVE stays off until a new OPEN or
  // SAVE AS.
  m_fileNameKnown = false;
  m_setReady = false;
  showMenus();
}

void ParameterBackup::startTransfer(std::string_view caption) {
  m_running = true;
  m_caption = std::string(caption);
  m_screen.showTransfer(m_caption, 0);
  showMenus();
}

void ParameterBackup::transferEnded() {
  m_running = false;
  m_screen.hideTransfer();
  showMenus();
}

void ParameterBackup::upload() {
  // With no controller connected the command does nothing and shows nothing. A refusal, such as a
  // model code 0 controller without communication write, is shown instead of starting.
  if (m_running || m_state.ConnectedCount == 0) return;
  if (const std::string_view refusal = uploadRefusal(m_state); !refusal.empty()) {
    m_dialogs.inform(refusal);
    return;
  }
  startTransfer(kUploadCaption);
  monitor::JobReport report;
  report.progress = [this](int permille) { m_screen.showTransfer(m_caption, permille); };
  // ended runs for every end, but only Finished marks the buffer as holding a set; a failed or
  // stopped upload leaves m_setReady as it was.
  report.ended = [this](monitor::JobEnd end, std::string_view) {
    transferEnded();
    if (end != monitor::JobEnd::Finished) return;
    m_setReady = true;
    showMenus();
    later([this] {
      m_dialogs.inform(
          deviceSignature(m_state.Parameters) + std::string(comm::msg::UploadedIntoBuffer),
          comm::msg::UploadDone);
    });
  };
  m_engine.raise(std::make_unique<monitor::UploadJob>(m_state.SelectedSlot, std::move(report)));
}

void ParameterBackup::download(bool all) {
  if (m_running || m_state.ConnectedCount == 0 || !m_setReady) return;
  std::optional<std::vector<monitor::WriteStep>> steps = confirmDownload(m_state, all, m_dialogs);
  if (!steps) return;
  startTransfer(all ? kWriteAllCaption : kWriteSelectedCaption);
  monitor::JobReport report;
  report.progress = [this](int permille) { m_screen.showTransfer(m_caption, permille); };
  // Whatever the end, the download only closes its transfer here; no message box follows.
  report.ended = [this](monitor::JobEnd, std::string_view) { transferEnded(); };
  m_engine.raise(std::make_unique<monitor::WriteSequenceJob>(
      m_state.SelectedSlot, "download", std::move(*steps), all, std::move(report)));
}

void ParameterBackup::open() {
  if (m_running) return;
  // The size comes from the selected controller, so a file of the other set size is refused as
  // WrongLength.
  const int dataSize = monitor::setDataSizeFor(m_state.selected());
  const std::optional<std::string> chosen = m_dialogs.chooseOpenFile(kParFileFilter);
  if (!chosen) return;
  // Read and checked apart: a file that fails leaves the buffer and the entries as they were.
  const ParFileRead read = readParFile(*chosen, dataSize);
  switch (read.problem) {
    case ParFileProblem::CannotOpen:
      m_dialogs.inform(comm::msg::CannotOpenSeekRead, comm::msg::FileError);
      return;
    case ParFileProblem::ReadFailed:
      m_dialogs.inform(comm::msg::CannotReadToBuffer, comm::msg::BufferError);
      return;
    case ParFileProblem::WrongLength:
    case ParFileProblem::BadTrailer:
      m_dialogs.inform(comm::msg::FileLengthOrContentError, comm::msg::FileError);
      return;
    case ParFileProblem::None:
      break;
  }
  m_engine.takeParameterSet(read.set);
  m_fileName = *chosen;
  m_fileNameKnown = true;
  m_setReady = true;
  showMenus();
  m_dialogs.inform(deviceSignature(m_state.Parameters) + std::string(comm::msg::LoadedParameters),
                   comm::msg::Done);
}

bool ParameterBackup::saveTo(const std::filesystem::path& path) {
  // The reason writeParFile gives is dropped and only the fixed message is shown; false tells the
  // caller to keep its current file name.
  if (!writeParFile(path, m_state.Parameters).empty()) {
    m_dialogs.inform(comm::msg::FailToSaveFile);
    return false;
  }
  return true;
}

void ParameterBackup::saveAs() {
  if (m_running || !m_setReady) return;
  const std::optional<std::string> chosen = m_dialogs.chooseSaveFile(kParFileFilter);
  if (!chosen) return;
  const std::filesystem::path path(*chosen);
  std::error_code error;
  // An error from exists counts as no file being there, so no question is asked.
  if (std::filesystem::exists(path, error) &&
      !m_dialogs.askOkCancel(std::string(comm::msg::OverWriteFile) + path.filename().string())) {
    return;
  }
  // The name becomes the current one only once the set is in it.
  if (!saveTo(path)) return;
  m_fileName = path;
  m_fileNameKnown = true;
  showMenus();
  m_dialogs.inform(deviceSignature(m_state.Parameters) + std::string(comm::msg::SavedToFile),
                   comm::msg::Done);
}

void ParameterBackup::save() {
  if (m_running || !m_setReady || !m_fileNameKnown) return;
  if (!saveTo(m_fileName)) return;
  m_dialogs.inform(deviceSignature(m_state.Parameters) + std::string(comm::msg::SavedToFile),
                   comm::msg::Done);
}

}  // namespace velkor::backup
