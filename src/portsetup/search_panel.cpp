/*
 * Keeps the device search face's control states in step with the DeviceSearch it owns and
 * observes. open and close show and hide the panel, listClosed and pick set the presets, and
 * startOrAbort begins or cancels a search. The observer callbacks fill in progress, status and the
 * result table. Each change ends with changed(), which calls the dialog's callback when one is
 * set. apply returns the picked presets only while a pick has SET enabled.
 */
#include "portsetup/search_panel.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "comm/messages.h"

namespace velkor::portsetup {

namespace {
using screen::ControlState;

// These names follow the order of the items array in showPresets; the two must stay aligned.
constexpr const char* kLists[] = {"AddrPreSet",   "BaudPreSet", "LengthPreSet",
                                  "ParityPreSet", "StopPreSet", "ProtocolPreSet"};
}  // namespace

SearchPanel::SearchPanel(comm::SerialPort& port, const comm::Clock& clock, comm::PortOwner* owner)
    : m_search(port, clock, *this, owner) {}

void SearchPanel::changed() {
  if (m_onChange) m_onChange();
}

// m_setEnabled mirrors the button, so apply can tell whether a row was picked.
void SearchPanel::enableSet(bool enabled) {
  m_setEnabled = enabled;
  m_controls.at("SETBt").enabled = enabled;
}

void SearchPanel::showPresets() {
  const int items[] = {m_presets.AddrPreSet,   m_presets.BaudPreSet, m_presets.LengthPreSet,
                       m_presets.ParityPreSet, m_presets.StopPreSet, m_presets.ProtocolPreSet};
  for (std::size_t i = 0; i < std::size(kLists); ++i) m_controls.at(kLists[i]).itemIndex = items[i];
}

void SearchPanel::showRows() {
  // Address and settings of each find, row by row; the rows below stay empty.
  std::vector<std::string> cells;
  for (const Find& find : m_search.finds()) {
    cells.push_back(resultAddressText(find.address));
    cells.push_back(resultSettingsText(find.comboIndex));
  }
  m_controls.at("ResultTable").items = std::move(cells);
}

void SearchPanel::open() {
  m_controls.at("DetectPL").front = true;
  m_controls.at("AutoDetectLb").visible = true;
  m_controls.at("AutoDetectLb").text = std::string(comm::msg::PressStartToDetect);
  m_controls.at("DetectBar").visible = false;
  m_controls.at("TimeStamp").visible = true;
  m_controls.at("TimeStamp").text = std::string();
  m_controls.at("SetStartBt").text = std::string(comm::msg::Start);
  enableSet(false);
  showRows();
  changed();
}

void SearchPanel::listClosed(const SearchPresets& chosen) {
  // The search keeps the presets it started with: a list changed meanwhile goes back.
  if (!searching()) {
    enableSet(false);
    m_presets = chosen;
    applyPresetRules(m_presets);
  }
  showPresets();
  changed();
}

void SearchPanel::startOrAbort(const comm::LineSettings& line) {
  // SET is disabled on both start and abort, so an earlier pick cannot be applied until a row is
  // picked again.
  enableSet(false);
  if (searching()) {
    m_search.abort();
    return;
  }
  ControlState& bar = m_controls.at("DetectBar");
  bar.visible = true;
  // The maximum is at least 1, so the bar never gets a zero maximum when the presets leave no
  // probe.
  bar.maximum = std::max(1, probeTotal(m_presets));
  bar.value = 0;
  m_controls.at("TimeStamp").text = std::string();
  m_controls.at("SetStartBt").text = std::string(comm::msg::CancelUpper);
  m_controls.at("ResultTable").items = std::vector<std::string>();
  m_controls.at("ResultTable").itemIndex = -1;
  std::string error;
  // On success, start has already called passStarted, so the status line shows the first pass.
  if (!m_search.start(m_presets, line, error)) {
    // Nothing was started and nothing is held: the panel stays as it was, with the reason.
    bar.visible = false;
    m_controls.at("SetStartBt").text = std::string(comm::msg::Start);
    m_controls.at("AutoDetectLb").text = error;
  }
  changed();
}

bool SearchPanel::pick(int row) {
  // Rows are counted from 1: row 1 is finds()[0]. The current address preset is passed along with
  // the find's combination.
  if (searching() || row < 1 || row > findCount()) return false;
  m_presets = presetsOf(m_search.finds()[static_cast<std::size_t>(row - 1)].comboIndex,
                        m_presets.AddrPreSet);
  showPresets();
  enableSet(true);
  changed();
  return true;
}

comm::CommSettingsChoice SearchPanel::apply(const comm::CommSettingsChoice& current) const {
  if (!m_setEnabled) return current;
  return choiceOfPresets(m_presets, current);
}

void SearchPanel::close() {
  // abort does nothing when no search runs, so close can be called at any time.
  m_search.abort();
  m_controls.at("DetectPL").front = false;
  for (const char* name : {"AutoDetectLb", "DetectBar", "TimeStamp"}) {
    m_controls.at(name).visible = false;
  }
  m_controls.at("SetStartBt").text = std::string(comm::msg::Start);
  changed();
}

void SearchPanel::passStarted(std::string_view description) {
  m_controls.at("AutoDetectLb").text = std::string(description);
  changed();
}

void SearchPanel::probed(int probeCount, int /*probeTotal*/, std::string_view estimate) {
  // The bar's value is the number of probes sent; its maximum was set from probeTotal when the
  // search started.
  m_controls.at("DetectBar").value = probeCount;
  m_controls.at("TimeStamp").text = std::string(estimate);
  changed();
}

void SearchPanel::found(int /*row*/, const Find& /*find*/) {
  showRows();
  changed();
}

void SearchPanel::ended(SearchEnd end, std::string_view text) {
  m_controls.at("SetStartBt").text = std::string(comm::msg::Start);
  m_controls.at("AutoDetectLb").text = std::string(text);
  ControlState& bar = m_controls.at("DetectBar");
  // Only a completed search fills the bar; an aborted or failed one leaves it at the last probe
  // count.
  if (end == SearchEnd::Completed) bar.value = bar.maximum.valueOr(1);
  changed();
}

}  // namespace velkor::portsetup
