#pragma once

#include <span>
#include <string_view>

#include "monitor/monitor_state.h"

namespace velkor::monitor {

// What the engine tells the screens. Every call has an empty default, so a screen (or a test)
// overrides only what it shows.
class MonitorObserver {
 public:
  virtual ~MonitorObserver() = default;

  // Poll replies, by kind: 1 follow-up status, 2..11 status, 12..36 parameters (25, 26 factory).
  virtual void slotIdentified(int /*slot*/) {}
  virtual void pollReply(int /*slot*/, Kind /*kind*/, std::span<const int> /*words*/) {}

  // Diagnostics
  virtual void errorMessage(std::string_view /*text*/) {}
  virtual void errorCountsChanged() {}
  virtual void execCountChanged(int /*slot*/) {}
  virtual void linkLamp(int /*slot*/, LinkLamp /*colour*/) {}
  virtual void countersCleared(int /*slot*/) {}

  // Loop and slot life
  virtual void slotConnectionChanged(int /*slot*/) {}  // Connected changed; look and menus follow
  virtual void selectionChanged(int /*previous*/) {}   // SelectedSlot changed (kNoSlot: none)
  virtual void trendStatisticsCleared(int /*slot*/) {}
  virtual void slotDropped(int /*slot*/) {}  // four time-outs in a row
  virtual void pollingStopped() {}           // the front panel is cleared, the port is closed
  // The loop came to rest after a well-formed reply from a foreign address (true) or was started
  // again by a slot change (false).
  virtual void restingChanged(bool /*resting*/) {}
  virtual void closeWindow() {}      // a deferred close has come due
  virtual void panelFromStatus() {}  // locked model code 2: the panel comes from status data
  virtual void showParameterPanel() {}
  virtual void hideFactoryControls() {}
};

}  // namespace velkor::monitor
