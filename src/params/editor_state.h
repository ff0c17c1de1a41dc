#pragma once

#include <array>
#include <optional>

#include "monitor/monitor_state.h"

namespace velkor::params {

inline constexpr int kNotYetRead = 255;
using monitor::kAutoPidSet;
using monitor::kPidSetCount;
using monitor::kPidTerms;
using monitor::ParameterBlock;
inline constexpr int kPidGroupFirstRegister = 0x1130;
inline constexpr int kPidGroupFirmware = 0x0250;  // PID groups from firmware 2.50 on

// Menu entries of "PARAMETERS" that the layout pass decides; empty where it leaves them alone.
// The window applies and clears them.
struct MenuDecisions {
  std::optional<bool> Upload;           // "UPLOAD"
  std::optional<bool> RampSoakProgram;  // "RAMP SOAK PROGRAM"
};

// What the parameter editor keeps beside the monitor's record (which holds every slot's decoded
// readings and the selected controller's parameter block): the few results one rule hands to a
// later one.
struct EditorState {
  // Worked out by the layout pass, used by the alarm option repaint that follows it.
  bool Alarm3Available = false;
  // The password box holds the factory code (the monitor window tells us).
  bool FactoryCodeInPasswordBox = false;
  MenuDecisions Menus{};
};

}  // namespace velkor::params
