#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "comm/dialogs.h"
#include "monitor/monitor_commands.h"
#include "monitor/monitor_screen.h"
#include "monitor/monitor_state.h"

namespace velkor::backup {

// The monitor window's FILE entries (OPEN, SAVE, SAVE AS) and the PARAMETERS transfers (UPLOAD,
// WRITE TO SELECTED DEVICE, WRITE TO ALL CONNECTED DEVICE): their checks, questions and
// messages, the jobs they raise, and which of their entries are enabled. One transfer at a
// time; while it runs, the file and transfer commands wait for it.
class ParameterBackup {
 public:
  ParameterBackup(const monitor::MonitorState& state, monitor::MonitorCommands& engine,
                  monitor::MonitorScreen& screen, comm::Dialogs& dialogs);

  // Message boxes at the end of a transfer are shown through this, so that they never open in
  // the middle of the engine's reply handling; shown at once when not set.
  void setDeferral(std::function<void(std::function<void()>)> defer) { m_defer = std::move(defer); }

  void upload();
  void download(bool all);
  void open();
  void saveAs();
  void save();
  // The monitor window was shown anew: the entries go back to their start.
  void monitorReset();

  bool transferRunning() const { return m_running; }
  const std::filesystem::path& fileName() const { return m_fileName; }

 private:
  void startTransfer(std::string_view caption);
  void transferEnded();
  bool saveTo(const std::filesystem::path& path);
  void showMenus();
  void later(std::function<void()> action);

  const monitor::MonitorState& m_state;
  monitor::MonitorCommands& m_engine;
  monitor::MonitorScreen& m_screen;
  comm::Dialogs& m_dialogs;
  std::function<void(std::function<void()>)> m_defer;
  std::filesystem::path m_fileName;  // full path; kept until the next successful SAVE AS or OPEN
  bool m_fileNameKnown = false;      // since the last monitor reset
  bool m_setReady = false;           // an upload or an open gave the buffer a set
  bool m_running = false;
  std::string m_caption;
};

}  // namespace velkor::backup
