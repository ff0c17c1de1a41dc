#pragma once

#include <array>
#include <cstdint>

#include "comm/frame.h"

namespace velkor::monitor {

inline constexpr int kSlotCount = 4;
inline constexpr int kNoSlot = 255;
inline constexpr int kUnknownFamily = 0xFF;
inline constexpr int kParameterBufferSize = 300;
inline constexpr int kRampSoakReadBufferSize = 1100;
inline constexpr int kMenuItemCount = 93;
// Poll kinds up to this one make the status cycle; the parameter kinds come after it.
inline constexpr int kLastStatusKind = 11;
// The code that opens factory-only registers for one write; also the confirmation value of the
// restore and clear commands.
inline constexpr int kFactoryUnlockCode = 0x5A3C;

// Model code of a family tag (65 + model code); -1 when no model was reported.
inline int modelCodeOfTag(int familyTag) {
  return familyTag == kUnknownFamily || familyTag < 65 ? -1 : familyTag - 65;
}

// Link lamp colours the engine asks for.
enum class LinkLamp { Lime, Red, Yellow, Blue };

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

  int modelCode() const { return modelCodeOfTag(FamilyTag); }
};

// The one shared record of the monitor: slots, loop position, counters and the job fields through
// which the other screens ask for reads and writes on the selected controller.
struct MonitorState {
  std::array<Slot, kSlotCount> Slots{};

  int ConnectedCount = 0;
  int PollKind = 0;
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

  // Jobs
  bool UnlockPending = false;
  bool WritePending = false;
  int WriteRegister = 0;
  int WriteValue = 0;
  bool ReidentifyAfterWrite = false;
  bool UploadRequested = false;
  bool UploadRunning = false;
  int UploadCount = 0;
  bool RampSoakReadRequested = false;
  bool RampSoakReadRunning = false;
  int RampSoakReadCount = 0;
  bool RampSoakWriteRunning = false;
  int RampSoakWriteStep = 0;
  bool DownloadRunning = false;
  int DownloadStep = 0;
  bool Broadcast = false;
  bool LongTimeout = false;
  bool MenuReadOne = false;
  bool MenuReadAll = false;
  bool MenuWriteAll = false;
  bool MenuRequestSent = false;
  bool MenuItemSelected = false;
  bool MenuLevelRead = false;
  bool MenuHideRead = false;
  bool MenuWritePhase = false;
  int MenuReadIndex = 0;
  int MenuWriteIndex = 0;
  int MenuLevelValue = 0;  // level of the item being read, until its hide attribute arrives

  // Buffers
  std::array<std::uint8_t, kParameterBufferSize> ParameterBuffer{};
  std::array<std::uint8_t, kRampSoakReadBufferSize> RampSoakReadBuffer{};
  std::array<std::uint8_t, kMenuItemCount> MenuLevels{};
  std::array<std::uint8_t, kMenuItemCount> MenuHides{};

  const Slot& selected() const { return Slots[SelectedSlot < kSlotCount ? SelectedSlot : 0]; }
  Slot& selected() { return Slots[SelectedSlot < kSlotCount ? SelectedSlot : 0]; }
  bool isConnected(int slot) const {
    return slot >= 0 && slot < kSlotCount && Slots[slot].Connected;
  }
  bool hasSelection() const { return SelectedSlot >= 0 && SelectedSlot < kSlotCount; }
  bool inParameterCycle() const { return PollKind > kLastStatusKind; }
};

// Run when the monitor window is shown: everything but the ramp/soak and menu job fields.
void ResetMonitor(MonitorState& state);

// Item code of menu item index: 101..126, 201..235, 301..332.
int menuItemCode(int index);

}  // namespace velkor::monitor
