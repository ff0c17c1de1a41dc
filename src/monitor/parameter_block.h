#pragma once

#include <array>

namespace velkor::monitor {

inline constexpr int kPidSetCount = 6;
inline constexpr int kAutoPidSet = 6;  // "AUTO": the controller chooses the set itself
inline constexpr int kPidTerms = 5;    // SV, Pb, Ti, Td, I offset

// The parameters of the selected controller, filled kind by kind by the block read and kept when
// the selection changes. Words are stored as read (0..65535) except the fields marked x10, which
// hold ten times the signed register value.
struct ParameterBlock {
  int InputType = 0;
  int Unit = 1;
  int DecimalPoint = 1;
  int RangeHigh = 0;
  int RangeLow = 0;
  int SV = 0;
  int ControlMethod = 0;
  int HeatCool = 0;
  int Output1Use = 0;
  int Output2Use = 0;
  int LockState = 0;
  int Period1 = 0;
  int Period2 = 0;
  int ProportionalBand = 0;
  int IntegralTime = 0;
  int DerivativeTime = 0;
  int IntegralOffset = 0;  // x10 for model code 0
  int PdOffset = 0;        // x10 for model code 0
  int Coefficient = 0;
  int DeadBand = 0;
  int Hysteresis1 = 0;
  int Hysteresis2 = 0;
  int TuneOutHigh = 0;
  int TuneOutLow = 0;
  int PvOffset = 0;
  int PvGain = 0;
  int Alarm1Mode = 0;
  int Alarm2Mode = 0;
  int Alarm3Mode = 0;
  int Alarm1Up = 0;
  int Alarm1Down = 0;
  int Alarm2Up = 0;
  int Alarm2Down = 0;
  int Alarm3Up = 0;
  int Alarm3Down = 0;
  int SystemAlarm = 0;
  int HardwareOptions = 0;
  int FunctionBits = 0;
  int AlarmOptions1 = 0;
  int AlarmOptions2 = 0;
  int AlarmOptions3 = 0;
  int AlarmDelay1 = 0;
  int AlarmDelay2 = 0;
  int AlarmDelay3 = 0;
  std::array<int, 6> AlarmPeak{};  // high, low of alarm 1, then 2, then 3
  int Analog1High = 0;
  int Analog1Low = 0;
  int Analog2High = 0;
  int Analog2Low = 0;
  int RetransHigh = 0;
  int RetransLow = 0;
  int SvControl = 0;
  int RemoteOffset = 0;
  int RemoteGain = 0;
  int RemoteHigh = 0;
  int RemoteLow = 0;
  int RemoteType = 0;
  int FilterFactor = 0;
  int FilterRange = 0;
  int OutputInvert = 0;
  int SvSlope = 0;
  int TuneMode = 0;
  int FuzzyGain = 0;
  int FuzzyDeadband = 0;
  int Ct1Type = 0;
  int Ct2Type = 0;
  int Event1Mode = 0;
  int Event2Mode = 0;
  int Event3Mode = 0;
  int Out1LimitHigh = 0;
  int Out1LimitLow = 0;
  int Out2LimitHigh = 0;
  int Out2LimitLow = 0;
  int WaitSv = 0;
  int WaitTime = 0;
  int ProgramStartSlope = 0;
  int StartPattern = 0;
  int StartStep = 0;
  int PidSet = 0;
  int OutputType1 = 0;
  int OutputType2 = 0;
  int RtdOffset = 0;
  int RtdGain = 0;
  int TcOffset = 0;
  int TcGain = 0;
  int ColdJunctionOffset = 0;
  int LinearOffset = 0;
  int LinearGain = 0;
  // PID set k, term j at [kPidTerms * k + j] (register 0x1130 + 5k + j).
  std::array<int, kPidSetCount * kPidTerms> PidGroups{};
};

}  // namespace velkor::monitor
