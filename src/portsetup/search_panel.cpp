#include "portsetup/search_panel.h"

#include "comm/messages.h"

namespace velkor::portsetup {

SearchPanel::SearchPanel(comm::SerialPort& port, const comm::Clock& clock, comm::PortOwner* owner)
    : m_search(port, clock, *this, owner) {
  m_face.startCaption = comm::msg::Start;
}

void SearchPanel::changed() {
  if (m_onChange) m_onChange();
}

void SearchPanel::open() {
  m_face.shown = true;
  m_face.barShown = false;
  m_face.status = comm::msg::PressStartToDetect;
  m_face.timeLeft.clear();
  changed();
}

void SearchPanel::listClosed(const SearchPresets& chosen) {
  if (searching()) return;
  m_face.setEnabled = false;
  m_face.presets = chosen;
  applyPresetRules(m_face.presets);
  changed();
}

void SearchPanel::startOrAbort(const comm::LineSettings& line) {
  m_face.setEnabled = false;
  if (searching()) {
    m_search.abort();
    return;
  }
  m_face.barShown = true;
  m_face.barValue = 0;
  m_face.barMaximum = probeTotal(m_face.presets);
  m_face.timeLeft.clear();
  m_face.startCaption = comm::msg::CancelUpper;
  m_face.rows = {};
  std::string error;
  if (!m_search.start(m_face.presets, line, error)) {
    // Nothing was started and nothing is held: the panel stays as it was, with the reason.
    m_face.barShown = false;
    m_face.startCaption = comm::msg::Start;
    m_face.status = error;
  }
  changed();
}

bool SearchPanel::pick(int row) {
  const auto& finds = m_search.finds();
  if (searching() || row < 1 || row > static_cast<int>(finds.size())) return false;
  m_face.presets =
      presetsOf(finds[static_cast<std::size_t>(row - 1)].comboIndex, m_face.presets.AddrPreSet);
  m_face.setEnabled = true;
  changed();
  return true;
}

comm::CommSettingsChoice SearchPanel::apply(const comm::CommSettingsChoice& current) const {
  if (!m_face.setEnabled) return current;
  return choiceOfPresets(m_face.presets, current);
}

void SearchPanel::close() {
  m_search.abort();
  m_face.shown = false;
  m_face.barShown = false;
  m_face.startCaption = comm::msg::Start;
  changed();
}

void SearchPanel::passStarted(std::string_view description) {
  m_face.status = std::string(description);
  changed();
}

void SearchPanel::probed(int probeCount, int /*probeTotal*/, std::string_view estimate) {
  m_face.barValue = probeCount;
  m_face.timeLeft = std::string(estimate);
  changed();
}

void SearchPanel::found(int row, const Find& find) {
  m_face.rows[static_cast<std::size_t>(row - 1)] = {resultAddressText(find.address),
                                                    resultSettingsText(find.comboIndex)};
  changed();
}

void SearchPanel::ended(SearchEnd end, std::string_view text) {
  m_face.startCaption = comm::msg::Start;
  m_face.status = std::string(text);
  if (end == SearchEnd::Completed) m_face.barValue = m_face.barMaximum;
  changed();
}

}  // namespace velkor::portsetup
