/*
 * Decides, each time the main window is activated, whether the PC port settings dialog must open,
 * and gives the texts and closing time of each user message mode.
 */
#include "app/shell.h"

#include "comm/messages.h"

namespace velkor::app {

bool Shell::activated() {
  if (m_settings.unsaved) {
    // Reading the file again would silently undo the user's choice.
    m_dialogJustClosed = false;
    return false;
  }
  const bool read = comm::loadCommSettings(m_settings, m_folder, m_ports);
  if (read) {
    m_dialogJustClosed = false;
    return false;
  }
  // Without a readable file the dialog mode returns to the PC port, even when the dialog itself is
  // skipped below.
  m_mode = ProtocolDialogMode::PcPort;
  if (m_dialogJustClosed) {
    m_dialogJustClosed = false;
    return false;
  }
  return true;
}

void Shell::settingsDialogClosed() {
  comm::decodeCommSettings(m_settings);
  m_dialogJustClosed = true;
}

UserMessageLook userMessageLook(int mode) {
  switch (mode) {
    case kAutoSyncDone:
      return {comm::msg::AutoSyncSuccess, comm::msg::AutoSyncHint, false, 3000};
    case kProtocolChanging:
      return {comm::msg::ChangingProtocol, comm::msg::PleaseWait, false, 500};
    default:
      return {};
  }
}

}  // namespace velkor::app
