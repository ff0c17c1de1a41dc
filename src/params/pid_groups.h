#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "monitor/monitor_commands.h"
#include "monitor/monitor_state.h"
#include "params/edit_rules.h"
#include "params/editor_state.h"
#include "screen/control_state.h"

namespace velkor::params {

// The five terms of a PID set, in register order.
enum class PidTerm { Sv = 0, Pb = 1, Ti = 2, Td = 3, IOffset = 4 };

// One of the thirty edit boxes of the PID group window: SV0..SV5, Pb0.., Ti0.., Td0.., Iof0..
struct PidBox {
  int set = 0;
  PidTerm term = PidTerm::Sv;

  int index() const { return kPidTerms * set + static_cast<int>(term); }
  int reg() const { return kPidGroupFirstRegister + index(); }
  std::string name() const;
};
std::optional<PidBox> pidBoxOf(std::string_view name);

// The active set register and the list that shows it; item 6 is "AUTO".
inline constexpr int kPidSetRegister = 0x4756;
inline constexpr std::string_view kPidSetList = "PidItemCB";

// A PID group window is only for a connected, selected model code 6 controller with firmware 2.50
// or later.
bool canOpenPidGroups(const monitor::MonitorState& monitor);

// The PID group window without its widgets: what its thirty boxes and its set list show, and the
// writes they raise. It is fed every poll reply whether the window is shown or not, so the boxes
// always hold the last model code 6 table read.
//
// The window is modeless and outlives selection changes, so nothing of a controller is copied
// when it opens: each commit reads the selected controller's decimal point and unit from the
// parameter block, and the window acts only once the block's first kind has come from the
// controller now selected, after its latest identification (until then the block may hold
// another controller's).
//
// The window calls pollReply, selectionChanged, slotIdentified and slotChanged as the engine
// reports, and hands states().take() to its binder after each call.
class PidGroups {
 public:
  explicit PidGroups(const monitor::MonitorState& monitor);
  PidGroups(const PidGroups&) = delete;
  PidGroups& operator=(const PidGroups&) = delete;

  void setEngine(monitor::MonitorCommands* engine) { m_engine = engine; }
  screen::ControlStates& states() { return m_states; }
  const screen::ControlStates& states() const { return m_states; }

  bool canOpen() const { return canOpenPidGroups(m_monitor); }
  // True while commits are written: the selected controller has PID groups and its own decimal
  // point and unit are in the block.
  bool acting() const { return m_acting; }

  void pollReply(int slot, monitor::Kind kind, std::span<const int> words);
  // The selected slot changed, or the monitor was reset.
  void selectionChanged();
  // A slot was identified: it may hold another controller now (a new address, say).
  void slotIdentified(int slot);
  // A slot was connected or disconnected.
  void slotChanged();

  // Enter in one of the thirty boxes.
  WriteResult commitPidValue(std::string_view box, std::string_view text);
  // A choice closed up in PidItemCB; written whatever "Com. Write" says.
  WriteResult choosePidSet(int itemIndex);

 private:
  void paintTable(int first, int count);
  void showReportedSet();
  void showActing();
  WriteResult raiseWrite(int reg, int value);

  const monitor::MonitorState& m_monitor;
  monitor::MonitorCommands* m_engine = nullptr;
  screen::ControlStates m_states;
  // The slot whose kind 15 put the decimal point and unit into the block, since that slot was
  // last identified; kNoSlot when nobody's are known.
  int m_scaleFrom = monitor::kNoSlot;
  int m_shownSet = 0;
  bool m_acting = false;
};

}  // namespace velkor::params
