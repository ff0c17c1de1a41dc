#pragma once

#include "monitor/monitor_observer.h"

namespace velkor::ui {

class ParameterPanel;
class PidGroupWindow;

// Lets the parameter panel and the PID group window hear the engine next to another observer (the
// monitor screen): every call goes to the next observer first, and those about the parameters
// then to the panel and the window.
class ParameterFeed : public monitor::MonitorObserver {
 public:
  explicit ParameterFeed(monitor::MonitorObserver& next) : m_next(next) {}

  // The panel and the window are made after the engine that reports to this feed.
  void attach(ParameterPanel* panel) { m_panel = panel; }
  void attachPidGroups(PidGroupWindow* window) { m_pidGroups = window; }

  void slotIdentified(int slot) override;
  void pollReply(int slot, monitor::Kind kind, std::span<const int> words) override;
  void errorMessage(std::string_view text) override { m_next.errorMessage(text); }
  void errorCountsChanged() override { m_next.errorCountsChanged(); }
  void execCountChanged(int slot) override { m_next.execCountChanged(slot); }
  void countersCleared(int slot) override { m_next.countersCleared(slot); }
  void linkLamp(int slot, monitor::LinkLamp colour) override { m_next.linkLamp(slot, colour); }
  void slotConnectionChanged(int slot) override;
  void selectionChanged(int previous) override;
  void trendStatisticsCleared(int slot) override { m_next.trendStatisticsCleared(slot); }
  void slotDropped(int slot) override { m_next.slotDropped(slot); }
  void pollingStopped() override { m_next.pollingStopped(); }
  void restingChanged(bool resting) override { m_next.restingChanged(resting); }
  void closeWindow() override { m_next.closeWindow(); }
  void panelFromStatus() override;
  void showParameterPanel() override { m_next.showParameterPanel(); }
  void hideFactoryControls() override;

 private:
  monitor::MonitorObserver& m_next;
  ParameterPanel* m_panel = nullptr;
  PidGroupWindow* m_pidGroups = nullptr;
};

}  // namespace velkor::ui
