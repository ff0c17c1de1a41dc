/*
 * Probes each open combination address by address. start opens the port at the first combination
 * and sends a probe. Each reply, or empty text on silence, reaches onReplyText, which records it
 * and calls probeNext. probeNext sends to the next address, or moves to the next combination and
 * reopens the port, or ends the search. finish is the single exit: it clears the searching flag,
 * closes the link and tells the observer.
 */
#include "portsetup/device_search.h"

#include "comm/messages.h"

namespace velkor::portsetup {

namespace {

// The count follows start directly, so start carries its own separator; a count of 3 ends the text
// with "3 items".
std::string itemsText(std::string_view start, std::size_t count) {
  return std::string(start) + std::to_string(count) + " items";
}

}  // namespace

DeviceSearch::DeviceSearch(comm::SerialPort& port, const comm::Clock& clock,
                           SearchObserver& observer, comm::PortOwner* owner)
    : m_link(port, clock, *this), m_observer(observer) {
  // The port reports to the link, and the link reports to this search as its listener.
  port.setListener(&m_link);
  m_link.setOwnerWord(owner);
}

DeviceSearch::~DeviceSearch() {
  m_link.close();
}

bool DeviceSearch::openFor(int comboIndex, std::string& error) {
  // Settings take effect when the port opens: each pass opens it anew.
  m_link.close();
  const comm::OpenResult result = m_link.open(withCharacters(m_line, decodeCombo(comboIndex)));
  if (!result.ok) error = result.error;
  return result.ok;
}

bool DeviceSearch::start(const SearchPresets& presets, const comm::LineSettings& line,
                         std::string& error) {
  // A second start during a search is refused and leaves error untouched.
  if (m_searching) return false;
  m_presets = presets;
  m_line = line;
  m_range = addressRange(presets.AddrPreSet);
  m_finds.clear();
  m_probeCount = 0;
  m_probeTotal = portsetup::probeTotal(presets);
  m_combo = firstCombo(presets);
  // On failure m_searching stays false, so any late reply is ignored.
  if (!openFor(m_combo, error)) {
    m_link.close();
    return false;
  }
  m_searching = true;
  m_address = m_range.first;
  m_observer.passStarted(descriptionText(line.comNumber, m_combo));
  sendProbe();
  return true;
}

void DeviceSearch::abort() {
  if (!m_searching) return;
  finish(SearchEnd::Aborted, itemsText(comm::msg::SearchAbort, m_finds.size()));
}

void DeviceSearch::sendProbe() {
  m_probe = probeRequest(m_address, decodeCombo(m_combo).framing);
  if (m_traffic) m_traffic->begin(-1, -1, "search", true);
  m_link.send(m_probe.bytes(), m_probe.framing, comm::PortSetupRequest::Search);
}

void DeviceSearch::onReplyText(std::string text) {
  // A reply after an abort, or to nothing asked, is not a find.
  if (!m_searching) return;
  // Empty text stands for silence: it never answers and is recorded as a timeout. A reply that is
  // not empty but does not answer counts as a format error.
  const bool answers = answersProbe(m_probe, replyBytesOf(text, m_probe.framing));
  if (m_traffic) {
    m_traffic->ended(m_probe, answers        ? traffic::Outcome::Ok
                              : text.empty() ? traffic::Outcome::Timeout
                                             : traffic::Outcome::Format);
  }
  if (answers) {
    m_finds.push_back({m_address, m_combo});
    m_observer.found(static_cast<int>(m_finds.size()), m_finds.back());
  }
  probeNext();
}

void DeviceSearch::probeNext() {
  // The count rises before any branch, so the last probe is reported too. For example, 2
  // combinations over addresses 1..3 report counts 1 through 6.
  m_probeCount += 1;
  m_observer.probed(m_probeCount, m_probeTotal, estimateText(m_probeTotal - m_probeCount));
  // The result list is full: the search ends as if complete.
  if (static_cast<int>(m_finds.size()) >= kMaxFinds) m_combo = kComboEnd;
  if (m_combo < kComboEnd && m_address < m_range.last) {
    m_address += 1;
    sendProbe();
    return;
  }
  if (m_combo < kComboEnd) m_combo = nextCombo(m_presets, m_combo);
  if (m_combo >= kComboEnd) {
    finish(SearchEnd::Completed, itemsText(comm::msg::SearchCompleted, m_finds.size()));
    return;
  }
  std::string error;
  // A later pass that cannot open ends the search as Failed with the open error; the finds so far
  // stay.
  if (!openFor(m_combo, error)) {
    finish(SearchEnd::Failed, error);
    return;
  }
  m_address = m_range.first;
  m_observer.passStarted(descriptionText(m_line.comNumber, m_combo));
  sendProbe();
}

void DeviceSearch::onPortLost(std::string_view message) {
  if (m_searching) finish(SearchEnd::Failed, std::string(message));
}

void DeviceSearch::finish(SearchEnd end, std::string text) {
  m_searching = false;
  // The line goes back, its timer disarmed.
  m_link.close();
  m_observer.ended(end, text);
}

}  // namespace velkor::portsetup
