#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "comm/frame.h"
#include "monitor/parameter_block.h"
#include "monitor/parameter_set.h"
#include "monitor/poll_kind.h"

namespace velkor::monitor {

inline constexpr int kSlotCount = 4;
inline constexpr int kNoSlot = 255;
inline constexpr int kUnknownFamily = 0xFF;
inline constexpr int kRampSoakReadBufferSize = 1100;
inline constexpr int kMenuItemCount = 93;
// The code that opens factory-only registers for one write; also the confirmation value of the
// restore and clear commands.
inline constexpr int kFactoryUnlockCode = 0x5A3C;

// Model code of a family tag (65 + model code); -1 when no model was reported.
inline int modelCodeOfTag(int familyTag) {
  return familyTag == kUnknownFamily || familyTag < 65 ? -1 : familyTag - 65;
}

// Link lamp colours the engine asks for.
enum class LinkLamp { Lime, Red, Yellow, Blue };

// One device slot: what the engine keeps to poll it, and everything its poll replies said,
// decoded once (by decodePollReply) for every screen that shows it.
struct Slot {
  int Address = 1;
  bool Connected = false;
  bool NeedIdentify = false;
  int FamilyTag = kUnknownFamily;
  int FirmwareVersion = 0;
  int SecurityLevel = 0;  // model code 2 only
  int PasswordMask = 0;   // model code 2 only
  int ProgramRunning = 0;
  int LedStatus = 0;
  int ExecCount = 0;
  int ErrorCount = 0;

  // Live readings
  int DecimalCode = 255;      // 255, 0, 1, 2 or 3
  int ComWriteEnabled = 255;  // 1 "Enable", 0 "Disable", 255 until first read
  int PvRaw = 0;
  int SvRaw = 0;
  int PvStatus = 0;  // input and connection codes instead of a reading; 0 for a reading
  int HeatCoolMode = 0;
  int Out1Function = 0;  // model code 2: 0 Heat, 1 Cool, 2 Alarm, 3 ReTransmission
  int Out2Function = 0;
  int Out1Level = 0;  // tenths of a percent, signed
  int Out2Level = 0;
  int ProgramSv = 0;
  std::array<int, 8> ProgramWords{};  // the last program status reply (mode, times, step)
  int Ct1 = 0;                        // tenths of an ampere
  int Ct2 = 0;
  int EventBits = 0;
  int RemoteInput = 0;  // thousandths
  int OptionWord = 0;   // model code 6: fitted inputs
  int HardwareOptions = 0;
  int InputVoltage = 0;
  int ColdJunction = 0;
  int ColdJunctionVoltage = 0;
  int AtState = 0;                               // selected slot only
  int RunState = 0;                              // selected slot only
  std::array<int, kPidSetCount + 1> PidSetSv{};  // SV of sets 0..5 and the automatic choice

  int modelCode() const { return modelCodeOfTag(FamilyTag); }
  // Model code 2 below security level 4 answers only the short request set.
  bool lockedModel2() const { return modelCode() == 2 && SecurityLevel < 4; }
};

// The words of the selected controller's replies as they were read, by register: what a listing
// of its parameters shows raw beside the panel's text. It starts anew when replies come from
// another slot or another model code, or the controller is identified again; Complete once a
// status reply followed its block read.
struct ReadRegisters {
  int slot = -1;
  int modelCode = -1;
  bool blockSeen = false;
  bool Complete = false;
  std::map<int, int> words;
};

// The one shared record of the monitor: slots with their decoded readings, the selected
// controller's parameter block, loop position, counters and the buffers the jobs fill and read.
// Jobs themselves are objects the engine owns (monitor/job.h).
struct MonitorState {
  std::array<Slot, kSlotCount> Slots{};
  // The selected controller's parameters, filled kind by kind by the block read and kept when
  // the selection changes.
  ParameterBlock Block{};
  ReadRegisters SelectedRegisters;

  int ConnectedCount = 0;
  Kind PollKind = Kind::Identify;
  int PolledSlot = 0;
  int SelectedSlot = 0;
  int CurrentAddress = 0;
  bool ReselectPending = false;
  bool RefreshParameters = true;
  std::array<int, 10> ReplyWords{};
  comm::ErrorClass ErrorClass = comm::ErrorClass::None;
  int TimeoutCount = 0;
  int ReadErrorCount = 0;
  int WriteErrorCount = 0;
  bool AwaitingReply = false;
  bool CloseRequested = false;
  bool FactoryMode = false;
  bool FactoryControlsShown = false;
  bool FactoryUnlocked = false;
  bool ParameterPanelShown = false;
  bool TrendViewShown = false;
  // The loop rests after a well-formed reply from a foreign address until it is started again.
  bool Resting = false;

  // Buffers
  // The parameter buffer: the set an upload or a backup file put there, for the whole run.
  ParameterSet Parameters;
  std::array<std::uint8_t, kRampSoakReadBufferSize> RampSoakReadBuffer{};
  std::array<std::uint8_t, kMenuItemCount> MenuLevels{};
  std::array<std::uint8_t, kMenuItemCount> MenuHides{};

  const Slot& selected() const { return Slots[SelectedSlot < kSlotCount ? SelectedSlot : 0]; }
  Slot& selected() { return Slots[SelectedSlot < kSlotCount ? SelectedSlot : 0]; }
  bool isConnected(int slot) const {
    return slot >= 0 && slot < kSlotCount && Slots[slot].Connected;
  }
  bool hasSelection() const { return SelectedSlot >= 0 && SelectedSlot < kSlotCount; }
  bool inParameterCycle() const { return !isStatusKind(PollKind); }
};

// Run when the monitor window is shown: loop, counters and slots back to their start; the
// buffers keep what they hold.
void ResetMonitor(MonitorState& state);

// Item code of menu item index: 101..126, 201..235, 301..332.
int menuItemCode(int index);

}  // namespace velkor::monitor
