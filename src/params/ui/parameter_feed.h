#pragma once

#include <vector>

#include "monitor/monitor_observer.h"

namespace velkor::ui {

class ParameterPanel;

// A window that follows the selected controller's replies (the PID groups, the ramp/soak editor).
class ControllerFollower {
 public:
  virtual ~ControllerFollower() = default;
  virtual void slotIdentified(int slot) = 0;
  virtual void pollReply(int slot, monitor::Kind kind, std::span<const int> words) = 0;
  virtual void slotChanged() = 0;
  virtual void selectionChanged() = 0;
};

// Forwards to a window with those four calls.
template <typename Window>
class FollowerOf : public ControllerFollower {
 public:
  explicit FollowerOf(Window& window) : m_window(window) {}
  void slotIdentified(int slot) override { m_window.slotIdentified(slot); }
  void pollReply(int slot, monitor::Kind kind, std::span<const int> words) override {
    m_window.pollReply(slot, kind, words);
  }
  void slotChanged() override { m_window.slotChanged(); }
  void selectionChanged() override { m_window.selectionChanged(); }

 private:
  Window& m_window;
};

// Lets the parameter panel and the windows that follow the selected controller hear the engine
// next to another observer (the monitor screen): every call goes to the next observer first, and
// those about the parameters then to the panel and the followers.
class ParameterFeed : public monitor::MonitorObserver {
 public:
  explicit ParameterFeed(monitor::MonitorObserver& next) : m_next(next) {}

  // The panel and the window are made after the engine that reports to this feed.
  void attach(ParameterPanel* panel) { m_panel = panel; }
  void addFollower(ControllerFollower* follower) { m_followers.push_back(follower); }
  void clearFollowers() { m_followers.clear(); }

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
  std::vector<ControllerFollower*> m_followers;
};

}  // namespace velkor::ui
