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
  virtual void pollReply(int /*slot*/, int /*kind*/, std::span<const int> /*words*/) {}

  // Diagnostics
  virtual void errorMessage(std::string_view /*text*/) {}
  virtual void errorCountsChanged() {}
  virtual void execCountChanged(int /*slot*/) {}
  virtual void linkLamp(int /*slot*/, LinkLamp /*colour*/) {}

  // Loop and slot life
  virtual void slotConnectionChanged(int /*slot*/) {}  // Connected changed; look and menus follow
  virtual void selectionChanged(int /*previous*/) {}   // SelectedSlot changed (kNoSlot: none)
  virtual void trendStatisticsCleared(int /*slot*/) {}
  virtual void slotDropped(int /*slot*/) {}  // four time-outs in a row
  virtual void pollingStopped() {}           // the front panel is cleared, the port is closed
  virtual void closeWindow() {}              // a deferred close has come due
  virtual void panelFromStatus() {}  // locked model code 2: the panel comes from status data
  virtual void showParameterPanel() {}
  virtual void hideFactoryControls() {}

  // Jobs
  virtual void uploadProgress(int /*permille*/, bool /*onRampSoakBar*/) {}
  virtual void uploadFinished(bool /*forRampSoak*/) {}
  virtual void rampSoakReadProgress(int /*permille*/) {}
  virtual void rampSoakReadFinished() {}
  virtual void rampSoakWriteProgress(int /*permille*/) {}
  virtual void rampSoakWriteFinished(bool /*stopped*/) {}
  virtual void menuItemRead(int /*level*/, int /*hide*/) {}
  virtual void menuRowRead(int /*index*/) {}
  virtual void menuProgress(int /*position*/) {}
  virtual void menuReadAllFinished(bool /*stopped*/) {}
  virtual void menuWriteAllFinished(bool /*stopped*/) {}
};

// One register write of a multi-step job.
struct WriteStep {
  int reg = 0;
  int value = 0;
};

// The download of a parameter set to one or all controllers, step by step.
class DownloadSteps {
 public:
  virtual ~DownloadSteps() = default;
  // Sets WriteRegister, WriteValue and WritePending (and UnlockPending first where a step needs
  // it).
  virtual void PrepareDownloadStep(MonitorState& state) = 0;
  // Moves to the next step after a good echo (or, broadcasting, after the wait); ends the job at
  // the last step.
  virtual void AdvanceDownload(MonitorState& state) = 0;
};

// The writes that send a ramp/soak program.
class RampSoakWriteSteps {
 public:
  virtual ~RampSoakWriteSteps() = default;
  virtual int stepCount(int modelCode) const = 0;
  virtual WriteStep step(const MonitorState& state, int modelCode, int index) const = 0;
};

}  // namespace velkor::monitor
