#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "monitor/monitor_observer.h"
#include "monitor/monitor_state.h"
#include "monitor/slot_display.h"
#include "monitor/trend.h"
#include "screen/control_state.h"

namespace velkor::monitor {

using screen::Align;
using screen::Colour;
using screen::ControlState;
using screen::ControlStates;

// The link lamps' hint while polling rests after a reply from a foreign address.
inline constexpr std::string_view kRestingHint =
    "Polling rests: a controller at another address answered. Change an address or a slot to go "
    "on.";

// The FILE and PARAMETERS entries that depend on the parameter buffer.
struct BackupMenus {
  bool open = false;
  bool save = false;
  bool saveAs = false;
  bool writeSelected = false;
  bool writeAll = false;
};

// The display rules of the monitor window: what every slot panel, the front panel, the menus and
// the diagnostics strip show, as control states by control name. The engine reports to it as its
// observer; the window forwards the user's commands that only change the look, and applies the
// states that changed.
class MonitorScreen : public MonitorObserver {
 public:
  explicit MonitorScreen(const MonitorState& state);

  ControlStates& controls() { return m_controls; }
  const ControlStates& controls() const { return m_controls; }
  // The readings a slot shows: the engine's decoded slot record.
  const SlotDisplay& display(int slot) const { return m_state.Slots[clampSlot(slot)]; }

  // Called after every batch of changes; the window applies them.
  void setChangedCallback(std::function<void()> callback) { m_changed = std::move(callback); }
  // Called when a close that waited for the transaction in flight may go ahead.
  void setCloseCallback(std::function<void()> callback) { m_close = std::move(callback); }

  // Window life
  void setDisplayHeight(int height);
  int displayHeight() const { return m_displayHeight; }
  void windowShown();   // every display back to its start (after the engine's reset)
  void windowClosed();  // menus back to their closed look

  // Parameter backup: its menu entries, and the progress of an upload or a download under the
  // caption of the entry that started it.
  void showBackupMenus(const BackupMenus& menus);
  void showTransfer(std::string_view caption, int permille);
  void hideTransfer();

  // Display operations
  void ShowReading(int slot);
  void ShowOutputs(int slot);
  void ShowLeds(int slot);
  void ShowProgramStatus(int slot);
  void ShowCurrentsAndEvents(int slot);
  void ShowRemoteInput(int slot);
  void ShowOptionPanels(int slot);
  void ApplyStatusReply(int slot);
  void ArrangeFrontPanel();
  void SetLinkColour(int slot, Colour colour);
  void ResetSlotDisplay(int slot);
  void ClearFrontPanel();
  void ShowSlotConnected(int slot, bool connected);
  void ShowSelection(int slot, bool selected);

  // Commands of the window that only the screen handles
  // The password box's word: the trace strip is the screen's own; the factory mode it returns
  // for the window to hand to the engine (nullopt: unchanged).
  std::optional<bool> passwordEntered(std::string_view text);
  void firmwareVersionDoubleClicked();
  void passwordLabelClicked();

  void settingViewChosen();
  // "PV RECORD": the trend replaces the parameter panel.
  void recordViewChosen();

  // The PV trend: its history is sampled once a second while a slot is connected.
  Trend& trend() { return m_trend; }
  bool trendSampling() const { return m_state.ConnectedCount > 0; }
  // One second of the trend; false when it should stop (nothing connected).
  bool trendTick();

  // MonitorObserver
  void slotIdentified(int slot) override;
  void pollReply(int slot, Kind kind, std::span<const int> words) override;
  void errorMessage(std::string_view text) override;
  void errorCountsChanged() override;
  void execCountChanged(int slot) override;
  void linkLamp(int slot, LinkLamp colour) override;
  void slotConnectionChanged(int slot) override;
  void selectionChanged(int previous) override;
  void pollingStopped() override;
  void restingChanged(bool resting) override;
  void closeWindow() override;
  void showParameterPanel() override;
  void countersCleared(int slot) override;
  void trendStatisticsCleared(int slot) override;

  // Sends the changes made so far to the window.
  void flush();

 private:
  static int clampSlot(int slot) { return slot < 0 || slot >= kSlotCount ? 0 : slot; }
  bool isSelected(int slot) const { return slot == m_state.SelectedSlot; }
  bool lockedModel2(int slot) const;
  int font(int designSize) const { return scaledFontSize(designSize, m_displayHeight); }
  ControlState& at(std::string_view name) { return m_controls.at(name); }
  ControlState& at(std::string_view name, int slot);
  void showLedsIfChanged(int slot);
  void showDiagnostics(int slot);
  void designedLook();

  const MonitorState& m_state;
  ControlStates m_controls;
  std::array<int, kSlotCount> m_shownLeds{};  // the LED byte each slot's lamps show
  int m_displayHeight = kDesignHeight;
  Trend m_trend{m_state};
  int m_justConnected = -1;
  bool m_programOnFront = false;  // SVDisp shows the running program's status
  std::function<void()> m_changed;
  std::function<void()> m_close;
};

}  // namespace velkor::monitor
