// The PID group window's rules: the six sets of a model code 6 controller, shown and written.
#include "params/pid_groups.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "monitor/poll_decoder.h"
#include "monitor/slot_display.h"
#include "monitor/write_jobs.h"

namespace velkor::params {

namespace {

constexpr std::array<std::string_view, kPidTerms> kTermPrefixes = {"SV", "Pb", "Ti", "Td", "Iof"};
constexpr int kFirstTableKind = 33;
constexpr int kLastTableKind = 36;
constexpr int kWordsPerTableKind = 8;  // the last of the four replies carries the six left
constexpr int kUnitKind = 15;          // the block's first kind: unit and decimal point
constexpr int kSetKind = 24;

// The boxes show their own names until the first table is read; nothing acts before a controller
// is selected.
screen::ControlStates designedWindow() {
  std::map<std::string, screen::ControlState, std::less<>> designed;
  for (int set = 0; set < kPidSetCount; ++set) {
    for (int term = 0; term < kPidTerms; ++term) {
      const PidBox box{set, static_cast<PidTerm>(term)};
      screen::ControlState& c = designed[box.name()];
      c.text = box.name();
      c.enabled = false;
    }
  }
  screen::ControlState& list = designed[std::string(kPidSetList)];
  list.items = std::vector<std::string>{"0", "1", "2", "3", "4", "5", "AUTO"};
  list.itemIndex = 0;
  list.enabled = false;
  return screen::ControlStates(std::move(designed));
}

}  // namespace

std::string PidBox::name() const {
  return std::string(kTermPrefixes[static_cast<std::size_t>(term)]) + std::to_string(set);
}

std::optional<PidBox> pidBoxOf(std::string_view name) {
  for (int term = 0; term < kPidTerms; ++term) {
    const std::string_view prefix = kTermPrefixes[static_cast<std::size_t>(term)];
    // One digit after the prefix, 0..5: "Pb3", never "Pb" or "Pb33".
    if (name.size() != prefix.size() + 1 || name.substr(0, prefix.size()) != prefix) continue;
    const char digit = name.back();
    if (digit < '0' || digit >= '0' + kPidSetCount) return std::nullopt;
    return PidBox{digit - '0', static_cast<PidTerm>(term)};
  }
  return std::nullopt;
}

bool canOpenPidGroups(const monitor::MonitorState& monitor) {
  if (!monitor.isConnected(monitor.SelectedSlot)) return false;
  const monitor::Slot& s = monitor.Slots[static_cast<std::size_t>(monitor.SelectedSlot)];
  return s.modelCode() == 6 && s.FirmwareVersion >= kPidGroupFirmware;
}

PidGroups::PidGroups(const monitor::MonitorState& monitor)
    : m_monitor(monitor), m_states(designedWindow()) {}

void PidGroups::pollReply(int slot, monitor::Kind kind, std::span<const int> words) {
  // The engine decoded the reply into the block; one too short for its kind stored nothing.
  const int needed = monitor::expectedWords(m_monitor, slot, kind);
  if (needed == 0 || static_cast<int>(words.size()) < needed) return;
  const int k = number(kind);
  const bool ownTable = slot == m_monitor.SelectedSlot && m_monitor.selected().modelCode() == 6;
  if (ownTable && k == kUnitKind) m_scaleFrom = slot;
  if (ownTable && k >= kFirstTableKind && k <= kLastTableKind) {
    paintTable(kWordsPerTableKind * (k - kFirstTableKind), kWordsPerTableKind);
  }
  // A model code 1 controller has a set number too, of another list; the window keeps model
  // code 6's.
  if (ownTable && k == kSetKind) {
    m_shownSet = m_monitor.Block.PidSet;
    showReportedSet();
  }
  showActing();
}

void PidGroups::paintTable(int first, int count) {
  const monitor::Slot& slot = m_monitor.selected();
  const int last = std::min(first + count, kPidSetCount * kPidTerms);
  for (int i = first; i < last; ++i) {
    const PidBox box{i / kPidTerms, static_cast<PidTerm>(i % kPidTerms)};
    int code = 1;
    switch (box.term) {
      case PidTerm::Sv:
        code = slot.DecimalCode;
        break;
      case PidTerm::Ti:
      case PidTerm::Td:
        code = 0;
        break;
      case PidTerm::Pb:
      case PidTerm::IOffset:
        code = 1;
        break;
    }
    const int word = m_monitor.Block.PidGroups[static_cast<std::size_t>(i)];
    m_states.at(box.name()).text = monitor::FormatReading(word, code);
  }
}

void PidGroups::showReportedSet() {
  // A set number beyond the list leaves it without a selection.
  const bool listed = m_shownSet >= 0 && m_shownSet <= kAutoPidSet;
  m_states.at(kPidSetList).itemIndex = listed ? m_shownSet : -1;
}

void PidGroups::selectionChanged() {
  showActing();
}

void PidGroups::slotIdentified(int slot) {
  if (slot == m_scaleFrom) m_scaleFrom = monitor::kNoSlot;
  showActing();
}

void PidGroups::slotChanged() {
  showActing();
}

void PidGroups::showActing() {
  const bool acting = canOpen() && m_scaleFrom == m_monitor.SelectedSlot;
  if (acting == m_acting) return;
  m_acting = acting;
  for (int i = 0; i < kPidSetCount * kPidTerms; ++i) {
    const PidBox box{i / kPidTerms, static_cast<PidTerm>(i % kPidTerms)};
    m_states.at(box.name()).enabled = acting;
  }
  m_states.at(kPidSetList).enabled = acting;
}

WriteResult PidGroups::raiseWrite(int reg, int value) {
  auto job = std::make_unique<monitor::WriteJob>(m_monitor.SelectedSlot, reg, value,
                                                 monitor::WriteJob::Options{});
  if (!m_engine || !m_engine->raise(std::move(job))) return {WriteOutcome::Refused, {}};
  return {WriteOutcome::Written, {}};
}

WriteResult PidGroups::commitPidValue(std::string_view name, std::string_view text) {
  const std::optional<PidBox> box = pidBoxOf(name);
  if (!box) return {};
  // The typed text stays in the box until a read brings the controller's value.
  m_states.at(name).text = std::string(text);
  if (!m_acting) return {WriteOutcome::Refused, {}};

  const bool sv = box->term == PidTerm::Sv;
  const bool wholeUnits = box->term == PidTerm::Ti || box->term == PidTerm::Td;
  const int decimals = sv ? setValueDecimals(m_monitor.Block) : 1;
  const std::optional<int> value = typedRegisterValue(text, decimals, sv, wholeUnits);
  if (!value) return {WriteOutcome::NotANumber, kNotANumberMessage};
  if (m_monitor.selected().ComWriteEnabled != 1) return {WriteOutcome::Refused, {}};
  return raiseWrite(box->reg(), *value);
}

WriteResult PidGroups::choosePidSet(int itemIndex) {
  if (!m_acting || itemIndex < 0 || itemIndex > kAutoPidSet) {
    // Nothing written: the list goes back to the set the controller reported.
    showReportedSet();
    return {WriteOutcome::Refused, {}};
  }
  m_states.at(kPidSetList).itemIndex = itemIndex;
  return raiseWrite(kPidSetRegister, itemIndex);
}

}  // namespace velkor::params
