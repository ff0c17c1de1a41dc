// Security level and level keys of a model code 2 controller, and the password dialog.
#include "params/security_rules.h"

#include <algorithm>

#include "monitor/write_jobs.h"

namespace velkor::params {

namespace {

constexpr int kLevelOfItem[] = {8, 4, 2, 1};
constexpr const char* kKeyLists[] = {"Pass1", "Pass2", "Pass3"};
constexpr const char* kDialog = "KMPPassword";
constexpr const char* kEdit = "PassEdit1";
constexpr const char* kOk = "PassBt";

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

int hexDigit(char c) {
  return c <= '9' ? c - '0' : c - 'A' + 10;
}

screen::ControlStates designedDialog() {
  std::map<std::string, ControlState, std::less<>> designed;
  designed[kDialog].visible = false;
  designed[kEdit].text = std::string();
  designed[kEdit].maxLength = kPasswordLength;
  designed[kOk].enabled = false;
  designed["CancelBt"].enabled = true;
  designed["Label1"].visible = true;
  designed["Label2"].visible = true;
  std::set<std::string, std::less<>> names;
  for (const auto& entry : designed) names.insert(entry.first);
  screen::ControlStates states(std::move(designed));
  states.setKnownNames(std::move(names));
  return states;
}

}  // namespace

int securityLevelItem(int securityLevel) {
  if (securityLevel & 1) return 3;
  if (securityLevel & 2) return 2;
  if (securityLevel & 4) return 1;
  return 0;
}

int keyListIndex(std::string_view name) {
  for (int k = 0; k < 3; ++k) {
    if (name == kKeyLists[k]) return k;
  }
  return -1;
}

std::string passwordText(std::string_view typed) {
  std::string text(typed);
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  if (!std::all_of(text.begin(), text.end(), isHexDigit)) return {};
  if (text.size() > kPasswordLength) text.resize(kPasswordLength);
  return text;
}

std::optional<int> passwordValue(std::string_view text) {
  if (text.size() != kPasswordLength || !std::all_of(text.begin(), text.end(), isHexDigit)) {
    return std::nullopt;
  }
  const int high = hexDigit(text[0]) * 16 + hexDigit(text[1]);
  const int low = hexDigit(text[2]) * 16 + hexDigit(text[3]);
  return high << 8 | low;
}

SecurityRules::SecurityRules(const monitor::MonitorState& monitor, PanelModel& panel)
    : m_monitor(monitor), m_panel(panel), m_dialog(designedDialog()) {}

bool SecurityRules::selectedModel2() const {
  return m_monitor.hasSelection() && m_monitor.isConnected(m_monitor.SelectedSlot) &&
         m_monitor.selected().modelCode() == 2;
}

void SecurityRules::enableControls() {
  // One key request at a time: while the dialog asks, the controls that raise another wait.
  const bool free = !dialogOpen();
  m_panel.setEnabled("SLevel", free && m_monitor.selected().PasswordMask != 0);
  for (const char* list : kKeyLists) m_panel.setEnabled(list, free);
}

void SecurityRules::showSecurity() {
  if (!selectedModel2()) return;
  enableControls();
  if (m_reidentifyAfterWrite) return;
  const monitor::Slot& s = m_monitor.selected();
  showLevel(securityLevelItem(s.SecurityLevel));
  for (int k = 0; k < 3; ++k) {
    m_shownKeys[k] = (s.PasswordMask >> k) & 1;
    m_panel.setItemIndex(kKeyLists[k], m_shownKeys[k]);
  }
}

void SecurityRules::securityPoll() {
  if (!selectedModel2()) return;
  // A key already asked for or on its way: the choice waits for the controller's answer.
  if (!dialogOpen() && !m_writePending) {
    const monitor::Slot& s = m_monitor.selected();
    const int chosen = m_chosenLevel.value_or(-1);
    if (chosen >= 0 && chosen < kAllLockItem && s.SecurityLevel != kLevelOfItem[chosen] &&
        ((s.PasswordMask >> chosen) & 1) != 0) {
      openDialog(kLevelKeyRegister + chosen);
    } else if (chosen == kAllLockItem && s.SecurityLevel != 1 && s.PasswordMask != 0) {
      // Any word but a key locks it all; the request count changes from one lock to the next.
      m_reidentifyAfterWrite = true;
      raiseWrite(m_monitor.SelectedSlot, kLevelKeyRegister, s.ExecCount & 0xFFFF);
    }
  }
  m_chosenLevel.reset();
  showSecurity();
}

void SecurityRules::chooseLevel(int item) {
  // While a key is asked for or on its way a choice would act after it: the click is undone.
  if (dialogOpen() || m_writePending || item < 0 || item > kAllLockItem) {
    showLevel(m_panel.itemIndex("SLevel"));
    return;
  }
  m_chosenLevel = item;
  showLevel(item);
}

void SecurityRules::showLevel(int item) {
  // A radio group, not a list: its item is set alone, its caption stays.
  m_panel.states().at("SLevel").itemIndex = item;
}

void SecurityRules::keyListOpened() {
  m_reidentifyAfterWrite = true;
}

void SecurityRules::keyListClosed(std::string_view list, int item) {
  const int k = keyListIndex(list);
  if (k < 0 || item < 0 || item > 1) return;
  if (item == m_shownKeys[k] || dialogOpen()) {
    // Nothing to ask for: the replies may show the controller's state again.
    if (!m_writePending && !dialogOpen()) m_reidentifyAfterWrite = false;
    m_panel.setItemIndex(list, m_shownKeys[k]);
    return;
  }
  m_shownKeys[k] = item;
  m_panel.setItemIndex(list, item);
  openDialog(kKeySwitchRegister + k);
}

void SecurityRules::openDialog(int reg) {
  m_open = Request{m_monitor.SelectedSlot, reg};
  // The controls stay as they are until the key is written or the dialog is cancelled.
  m_reidentifyAfterWrite = true;
  showLevel(securityLevelItem(m_monitor.selected().SecurityLevel));
  m_dialog.at(kDialog).visible = true;
  enableControls();
}

void SecurityRules::closeDialog() {
  m_open.reset();
  m_dialog.at(kDialog).visible = false;
  if (selectedModel2()) enableControls();
}

void SecurityRules::passwordChanged(std::string_view typed) {
  const std::string text = passwordText(typed);
  m_dialog.at(kEdit).text = text;
  m_dialog.at(kOk).enabled = text.size() == kPasswordLength;
}

bool SecurityRules::acceptPassword() {
  if (!m_open) return false;
  const std::optional<int> value = passwordValue(m_dialog.get(kEdit).text.valueOr({}));
  if (!value) return false;
  const Request request = *m_open;
  closeDialog();
  m_reidentifyAfterWrite = true;
  raiseWrite(request.slot, request.reg, *value);
  return true;
}

void SecurityRules::cancelPassword() {
  if (!m_open) return;
  passwordChanged({});
  closeDialog();
  if (!m_writePending) m_reidentifyAfterWrite = false;
}

void SecurityRules::selectionChanged() {
  m_chosenLevel.reset();
  cancelPassword();
}

void SecurityRules::raiseWrite(int slot, int reg, int value) {
  m_writePending = true;
  const int generation = ++*m_writeGeneration;
  std::weak_ptr<int> alive = m_writeGeneration;
  monitor::JobReport report;
  report.ended = [this, alive, generation](monitor::JobEnd, std::string_view) {
    // The engine has identified the controller again, or the write stopped: the replies show
    // the controller's state from now on.
    const std::shared_ptr<int> current = alive.lock();
    if (!current || *current != generation) return;
    m_writePending = false;
    m_reidentifyAfterWrite = false;
  };
  auto job = std::make_unique<monitor::WriteJob>(
      slot, reg, value, monitor::WriteJob::Options{false, true}, std::move(report));
  if (!m_engine) {
    m_writePending = false;
    m_reidentifyAfterWrite = false;
    return;
  }
  m_engine->raise(std::move(job));
}

}  // namespace velkor::params
