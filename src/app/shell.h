#pragma once

#include <filesystem>
#include <string_view>

#include "comm/comm_settings.h"
#include "comm/port_owner.h"
#include "comm/port_presence.h"
#include "portsetup/dialog_mode.h"

namespace velkor::app {

// What the user message window shows in a mode: 251 after an automatic synchronisation, 252
// while a device's protocol changes. The window closes itself after timerMs.
struct UserMessageLook {
  std::string_view first;   // PWRLB1
  std::string_view second;  // PWRLB2
  bool buttonShown = true;
  int timerMs = 0;  // 0: no timer
};
inline constexpr int kAutoSyncDone = 251;
inline constexpr int kProtocolChanging = 252;
UserMessageLook userMessageLook(int mode);

using portsetup::ProtocolDialogMode;

// The process-wide state of the application shell and the rules of the main window's commands.
class Shell {
 public:
  explicit Shell(std::filesystem::path folder) : m_folder(std::move(folder)) {}

  comm::CommSettings& settings() { return m_settings; }
  comm::PortPresence& ports() { return m_ports; }
  comm::PortOwner& owner() { return m_owner; }
  comm::PortOwner* ownerWord() { return &m_owner; }
  const std::filesystem::path& folder() const { return m_folder; }
  ProtocolDialogMode dialogMode() const { return m_mode; }
  void setDialogMode(ProtocolDialogMode mode) { m_mode = mode; }
  int displayHeight() const { return m_displayHeight; }
  void setDisplayHeight(int height) { m_displayHeight = height; }

  // The main window became active: the settings are read again. True when the file is missing
  // and the PC port settings dialog is to be shown (not again for the activation that follows
  // that dialog's own close, which would otherwise reopen it at once after Cancel). A word the
  // dialog could not save stays in force instead: neither the file nor the dialog replaces it.
  bool activated();
  // The PC port settings dialog closed: the word is decoded again.
  void settingsDialogClosed();

  // Empty when the command may run now, else the refusal to show.
  std::string_view refusal(comm::LineCommand command) const {
    return comm::lineCommandRefusal(command, m_owner);
  }

 private:
  std::filesystem::path m_folder;
  comm::CommSettings m_settings;
  comm::PortPresence m_ports;
  comm::PortOwner m_owner = comm::PortOwner::None;
  ProtocolDialogMode m_mode = ProtocolDialogMode::PcPort;
  int m_displayHeight = 658;
  bool m_dialogJustClosed = false;
};

}  // namespace velkor::app
