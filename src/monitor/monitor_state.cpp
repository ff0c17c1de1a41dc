/*
 * Puts the shared monitor record back to its start for a newly shown window, and maps menu item
 * indexes to item codes. Each slot keeps its address, family tag and readings through the reset.
 */
#include "monitor/monitor_state.h"

namespace velkor::monitor {

void ResetMonitor(MonitorState& s) {
  s.ConnectedCount = 0;
  s.PollKind = Kind::Identify;
  s.CurrentAddress = 0;
  s.PolledSlot = 0;
  s.SelectedSlot = 0;
  s.ReselectPending = false;
  s.CloseRequested = false;
  s.AwaitingReply = false;
  s.ParameterPanelShown = false;
  s.FactoryMode = false;
  s.FactoryControlsShown = false;
  s.FactoryUnlocked = false;
  s.TimeoutCount = 0;
  s.ReadErrorCount = 0;
  s.WriteErrorCount = 0;
  s.RefreshParameters = true;
  s.Resting = false;
  for (Slot& slot : s.Slots) {
    slot.Connected = false;
    slot.NeedIdentify = false;
    slot.ExecCount = 0;
    slot.ErrorCount = 0;
    slot.ComWriteEnabled = 255;  // "Com. Write" is read again
  }
}

int menuItemCode(int index) {
  // Index 25 gives 126, 26 gives 201, 60 gives 235, 61 gives 301, and 92, the last index below
  // kMenuItemCount, gives 332.
  if (index < 26) return 101 + index;
  if (index < 61) return 201 + (index - 26);
  return 301 + (index - 61);
}

}  // namespace velkor::monitor
