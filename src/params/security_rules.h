#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "monitor/monitor_commands.h"
#include "monitor/monitor_state.h"
#include "params/control_state.h"

namespace velkor::params {

// Where a level key goes: "Unlock All", "Read All, SV,AT" and "PV,SV" each have their own
// register from here on; "All Lock" writes the request count to the first.
inline constexpr int kLevelKeyRegister = 0x106B;
// Where the key goes that switches "Level 1 Key".."Level 3 Key" on or off.
inline constexpr int kKeySwitchRegister = 0x106E;
inline constexpr int kPasswordLength = 4;
inline constexpr int kAllLockItem = 3;

// The items of SLevel, as the form's radio buttons SLevel0..SLevel3 show them.
inline constexpr std::array<std::string_view, 4> kSecurityLevelItems{
    "Unlock All", "Read All, SV,AT", "PV,SV", "All Lock"};

// The SLevel item of the controller's level word: the lowest set bit wins.
int securityLevelItem(int securityLevel);
// 0..2 for Pass1..Pass3; -1 for any other name.
int keyListIndex(std::string_view name);
// What PassEdit1 holds after the user changed it: upper case; a character outside 0-9 and A-F
// clears it all.
std::string passwordText(std::string_view typed);
// Four hexadecimal digits as one 16-bit word, the first two the high byte. A shorter key has no
// defined value: nothing.
std::optional<int> passwordValue(std::string_view text);

// The security controls of a model code 2 controller (SecurityPL on the parameter panel) and the
// password dialog KMPPassword, without their widgets.
//
// The panel calls showSecurity() and securityPoll() as replies come in (through the ParamEditor),
// chooseLevel() for a click in SLevel and keyListOpened()/keyListClosed() for Pass1..Pass3; the
// dialog calls passwordChanged(), acceptPassword() (Enter, "OK") and cancelPassword() ("Cancel",
// Escape, the title bar's close). A level or key change asks for the key: the dialog takes the
// register and controller when it opens and writes only when it is closed with a whole key.
class SecurityRules {
 public:
  SecurityRules(const monitor::MonitorState& monitor, PanelModel& panel);
  SecurityRules(const SecurityRules&) = delete;
  SecurityRules& operator=(const SecurityRules&) = delete;

  void setEngine(monitor::MonitorCommands* engine) { m_engine = engine; }
  // The password dialog's controls; "KMPPassword" itself is visible while it is open.
  screen::ControlStates& dialog() { return m_dialog; }
  const screen::ControlStates& dialog() const { return m_dialog; }

  bool dialogOpen() const { return m_open.has_value(); }
  // Set while the user works on the security controls or a security write is on its way: the
  // replies then leave the controls as the user put them.
  bool reidentifyAfterWrite() const { return m_reidentifyAfterWrite; }
  bool writePending() const { return m_writePending; }

  // Repaints the security controls from the selected controller's level and keys.
  void showSecurity();
  // A kind 7 reply of the selected model code 2 controller: the level the user chose acts now.
  void securityPoll();
  // A click in SLevel: it stays on screen until the next kind 7 reply.
  void chooseLevel(int item);
  void keyListOpened();
  void keyListClosed(std::string_view list, int item);

  void passwordChanged(std::string_view typed);
  // Enter or "OK": false when the key is not whole (the dialog stays open, nothing written).
  bool acceptPassword();
  void cancelPassword();
  // Another controller selected: an open dialog is cancelled, its key not written anywhere.
  void selectionChanged();

 private:
  struct Request {
    int slot;
    int reg;
  };
  bool selectedModel2() const;
  void openDialog(int reg);
  void closeDialog();
  void enableControls();
  void showLevel(int item);
  void raiseWrite(int slot, int reg, int value);

  const monitor::MonitorState& m_monitor;
  PanelModel& m_panel;
  monitor::MonitorCommands* m_engine = nullptr;
  screen::ControlStates m_dialog;
  std::optional<Request> m_open;
  // The level the user clicked since the last kind 7 reply; only such a click acts.
  std::optional<int> m_chosenLevel;
  std::array<int, 3> m_shownKeys{0, 0, 0};
  bool m_reidentifyAfterWrite = false;
  bool m_writePending = false;
  // A write's report may come after these rules are gone (the engine stops its jobs last).
  std::shared_ptr<int> m_writeGeneration = std::make_shared<int>(0);
};

}  // namespace velkor::params
