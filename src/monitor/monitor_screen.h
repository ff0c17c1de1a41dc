#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "monitor/control_state.h"
#include "monitor/monitor_observer.h"
#include "monitor/monitor_state.h"
#include "monitor/slot_display.h"

namespace velkor::monitor {

// The display rules of the monitor window: what every slot panel, the front panel, the menus and
// the diagnostics strip show, as control states by control name. The engine reports to it as its
// observer; the window forwards the user's commands that only change the look, and applies the
// states that changed.
class MonitorScreen : public MonitorObserver {
 public:
  explicit MonitorScreen(MonitorState& state);

  ControlStates& controls() { return m_controls; }
  const ControlStates& controls() const { return m_controls; }
  const SlotDisplay& display(int slot) const { return m_display[clampSlot(slot)]; }
  SlotDisplay& display(int slot) { return m_display[clampSlot(slot)]; }

  // Called after every batch of changes; the window applies them.
  void setChangedCallback(std::function<void()> callback) { m_changed = std::move(callback); }
  // Called when a close that waited for the transaction in flight may go ahead.
  void setCloseCallback(std::function<void()> callback) { m_close = std::move(callback); }

  // Window life
  void setDisplayHeight(int height);
  int displayHeight() const { return m_displayHeight; }
  void windowShown();   // resets the engine state and every display
  void windowClosed();  // menus back to their closed look

  // Display operations
  void ShowReading(int slot);
  void ShowOutputs(int slot);
  void ShowLeds(int slot);
  void ShowProgramStatus(int slot, std::span<const int> words);
  void ShowCurrentsAndEvents(int slot);
  void ShowRemoteInput(int slot);
  void ShowOptionPanels(int slot);
  void ApplyStatusReply(int slot, std::span<const int> words);
  void ArrangeFrontPanel();
  void SetLinkColour(int slot, Colour colour);
  void ResetSlotDisplay(int slot);
  void ClearFrontPanel();
  void ShowSlotConnected(int slot, bool connected);
  void ShowSelection(int slot, bool selected);
  void ShowFactoryControls(bool shown);

  // Commands of the window that only the screen handles
  void passwordEntered(std::string_view text);
  void firmwareVersionDoubleClicked();
  void passwordLabelClicked();
  void clearCounters(int slot);
  void settingViewChosen();
  // Item index of the parameter panel's remote-input type list (mA for 0 and 1, else V).
  void setRemoteTypeIndex(int index) { m_remoteTypeIndex = index; }

  // MonitorObserver
  void slotIdentified(int slot) override;
  void pollReply(int slot, int kind, std::span<const int> words) override;
  void errorMessage(std::string_view text) override;
  void errorCountsChanged() override;
  void execCountChanged(int slot) override;
  void linkLamp(int slot, LinkLamp colour) override;
  void slotConnectionChanged(int slot) override;
  void selectionChanged(int previous) override;
  void pollingStopped() override;
  void closeWindow() override;
  void showParameterPanel() override;
  void hideFactoryControls() override;
  void uploadProgress(int permille, bool onRampSoakBar) override;
  void uploadFinished(bool forRampSoak) override;

  // Sends the changes made so far to the window.
  void flush();

 private:
  static int clampSlot(int slot) { return slot < 0 || slot >= kSlotCount ? 0 : slot; }
  bool isSelected(int slot) const { return slot == m_state.SelectedSlot; }
  bool lockedModel2(int slot) const;
  int font(int designSize) const { return scaledFontSize(designSize, m_displayHeight); }
  ControlState& at(std::string_view name) { return m_controls.at(name); }
  ControlState& at(std::string_view name, int slot);
  void setLedByte(int slot, int byte);
  void showDiagnostics(int slot);
  void designedLook();

  MonitorState& m_state;
  ControlStates m_controls;
  std::array<SlotDisplay, kSlotCount> m_display{};
  // Diagnostics words as they arrive, shown after the selected slot's kind 6 reply.
  struct DiagnosticWords {
    int inputVoltage = 0;
    int coldJunction = 0;
    int coldJunctionVoltage = 0;
  };
  std::array<DiagnosticWords, kSlotCount> m_diagnostics{};
  int m_displayHeight = kDesignHeight;
  int m_remoteTypeIndex = 0;
  int m_justConnected = -1;
  bool m_programDisplayShown = false;  // the panel's SV entry gave way to the program display
  std::function<void()> m_changed;
  std::function<void()> m_close;
};

}  // namespace velkor::monitor
