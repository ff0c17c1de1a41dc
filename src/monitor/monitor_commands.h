#pragma once

#include <memory>

#include "monitor/job.h"
#include "monitor/parameter_set.h"

namespace velkor::monitor {

// What the screens may ask of the monitor engine. They read the engine's record; they change it
// only through these commands, so every field has one owner.
class MonitorCommands {
 public:
  virtual ~MonitorCommands() = default;

  // Raises a job on the selected controller. False when it was not taken (another slot, nothing
  // polled); its report has then been told "stopped".
  virtual bool raise(std::unique_ptr<Job> job) = 0;
  // Reads the selected controller's parameter block again at the next chance.
  virtual void readParametersAgain() = 0;
  // Model code 2 keeps no decimal point the monitor can read: the panel's choice sets how the
  // selected controller's readings are shown.
  virtual void showDecimals(int decimalCode) = 0;
  // The hidden factory word was entered (true) or another word (false).
  virtual void setFactoryMode(bool on) = 0;
  // The counter reset of a slot's diagnostics.
  virtual void clearCounters(int slot) = 0;
  // The lower half of the monitor window shows the trend instead of the parameter panel.
  virtual void setTrendViewShown(bool shown) = 0;
  // A set read from a backup file becomes the parameter buffer (an upload puts its own there).
  virtual void takeParameterSet(const ParameterSet& set) = 0;
};

}  // namespace velkor::monitor
