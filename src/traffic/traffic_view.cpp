/*
 * Turns the records in a TrafficRing into the cell lists of the traffic and health tables, and
 * writes the filtered records to a file. refresh() copies the ring into m_snapshot only when the
 * ring's total has moved and the view is not paused, recounts the health figures from that copy,
 * and calls showTables(). The filters and saveTo() work only on the snapshot, so a paused view
 * shows and saves the same records. Every visible change is written into m_states for the window
 * to pick up.
 */
#include "traffic/traffic_view.h"

#include <algorithm>
#include <cctype>

#include "comm/atomic_file.h"
#include "comm/messages.h"
#include "traffic/traffic_text.h"

namespace velkor::traffic {

namespace {

// The chosen name's own extension decides the format, not the filter entry picked.
constexpr std::string_view kFileFilter = "Text file|*.txt|CSV file|*.csv";
constexpr std::string_view kSaveFailed = "The traffic could not be saved: ";

// Entry 0 is every slot and entry i is slot i - 1, the mapping chooseSlot undoes; kSlotChoices of
// 10 gives 11 entries.
std::vector<std::string> slotItems() {
  std::vector<std::string> items{"All slots"};
  for (int slot = 0; slot < TrafficView::kSlotChoices; ++slot)
    items.push_back("Slot " + std::to_string(slot));
  return items;
}

// The order must match OutcomeFilter, because chooseOutcome casts the list index straight to the
// enum.
std::vector<std::string> outcomeItems() {
  return {"All outcomes", "Errors only",     "OK",
          "Time-out",     "Checksum error",  "Format error",
          "Exception",    "Foreign address", "Other error"};
}

// The extension is compared case-insensitively, so "RUN.CSV" also gives CSV; any other extension,
// or none, gives plain text.
bool isCsv(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".csv";
}

}  // namespace

TrafficView::TrafficView(const TrafficRing& ring, comm::Dialogs& dialogs)
    : m_ring(ring), m_dialogs(dialogs) {
  m_snapshot.reserve(ring.capacity());
  m_states.at("SlotFilter").items = slotItems();
  m_states.at("SlotFilter").itemIndex = 0;
  m_states.at("OutcomeFilter").items = outcomeItems();
  m_states.at("OutcomeFilter").itemIndex = 0;
  m_states.at("SaveBtn").text = std::string("Save\u2026");
  showPause();
  // m_seen starts at UINT64_MAX, so this first call copies even an empty ring and fills the
  // tables.
  refresh();
}

void TrafficView::refresh() {
  // Comparing totals rather than sizes still notices new records once a full ring no longer grows
  // in size.
  if (m_paused || m_ring.total() == m_seen) return;
  m_seen = m_ring.total();
  m_snapshot.clear();
  for (std::size_t i = 0; i < m_ring.size(); ++i) m_snapshot.push_back(m_ring.at(i));
  // The origin is fixed by the first record seen and never moved, so relative times stay
  // comparable after that record leaves the ring.
  if (!m_haveOrigin && !m_snapshot.empty()) {
    m_originMs = m_snapshot.front().atMs;
    m_haveOrigin = true;
  }
  // Recounted from scratch each time, so the figures describe only the records still kept.
  HealthTally tally;
  for (const Transaction& t : m_snapshot) tally.add(t);
  m_health = tally.figures();
  showTables();
}

bool TrafficView::passes(const Transaction& t) const {
  // With a slot chosen, records of slot -1 (port setup) never pass.
  if (m_slot >= 0 && t.slot != m_slot) return false;
  switch (m_outcome) {
    case OutcomeFilter::All:
      return true;
    case OutcomeFilter::Errors:
      return t.outcome != Outcome::Ok;
    case OutcomeFilter::Ok:
      return t.outcome == Outcome::Ok;
    case OutcomeFilter::Timeout:
      return t.outcome == Outcome::Timeout;
    case OutcomeFilter::Checksum:
      return t.outcome == Outcome::Checksum;
    case OutcomeFilter::Format:
      return t.outcome == Outcome::Format;
    case OutcomeFilter::Exception:
      return t.outcome == Outcome::Exception;
    case OutcomeFilter::Foreign:
      return t.outcome == Outcome::ForeignAddress;
    case OutcomeFilter::Other:
      return t.outcome == Outcome::UnexpectedFunction || t.outcome == Outcome::WriteCompare ||
             t.outcome == Outcome::NotSent;
  }
  return true;
}

void TrafficView::showTables() {
  std::vector<std::string> cells;
  std::size_t matching = 0;
  m_rows = 0;
  // Walks newest to oldest and counts every match but stops adding rows at kRowsShown; 350 matches
  // give 200 rows and "the latest 200 shown".
  for (auto it = m_snapshot.rbegin(); it != m_snapshot.rend(); ++it) {
    if (!passes(*it)) continue;
    ++matching;
    if (m_rows == kRowsShown) continue;
    ++m_rows;
    TransactionCells c = cellsOf(*it, m_originMs);
    // Wraps the reply every kReplyBytesPerLine bytes, so a 40-byte reply takes three lines; saved
    // files keep it on one line.
    c.received = hexLines(it->receivedBytes(), it->receivedCut, kReplyBytesPerLine);
    for (std::string& cell : cellList(c)) cells.push_back(std::move(cell));
  }
  // Cells are flat, row after row; the window gets the row count by dividing by its column count.
  m_states.at("TrafficTable").items = std::move(cells);
  std::vector<std::string> health;
  for (const HealthFigures& f : m_health) {
    for (std::string& cell : healthCells(f, m_originMs)) health.push_back(std::move(cell));
  }
  m_states.at("HealthTable").items = std::move(health);
  std::string count = std::to_string(matching) + " of " + std::to_string(m_snapshot.size()) +
                      " transactions kept match";
  if (matching > m_rows) count += ", the latest " + std::to_string(m_rows) + " shown";
  m_states.at("TrafficCount").text = count;
  m_states.at("SaveBtn").enabled = matching > 0;
}

void TrafficView::chooseSlot(int index) {
  // Index 0 or any out-of-range index means all slots; index 3 selects slot 2, and the list is set
  // back to the entry actually accepted.
  m_slot = index <= 0 || index > kSlotChoices ? -1 : index - 1;
  m_states.at("SlotFilter").itemIndex = m_slot + 1;
  showTables();
}

void TrafficView::chooseOutcome(int index) {
  // An unknown index falls back to All, and the list shows that entry.
  const bool known = index >= 0 && index <= static_cast<int>(OutcomeFilter::Other);
  m_outcome = known ? static_cast<OutcomeFilter>(index) : OutcomeFilter::All;
  m_states.at("OutcomeFilter").itemIndex = static_cast<int>(m_outcome);
  showTables();
}

void TrafficView::togglePause() {
  m_paused = !m_paused;
  showPause();
  // Going on again shows what came meanwhile.
  if (!m_paused) refresh();
}

void TrafficView::showPause() {
  screen::ControlState& pause = m_states.at("PauseBtn");
  pause.text = std::string(m_paused ? "Resume" : "Pause");
  pause.checked = m_paused;
}

// Writes every filtered record kept, oldest first, not only the shown rows; only the text form
// gets the health lines, after a blank line.
std::string TrafficView::saveTo(const std::filesystem::path& path) const {
  const bool csv = isCsv(path);
  std::string text;
  if (csv) text = csvLine(transactionHeader()) + "\r\n";
  for (const Transaction& t : m_snapshot) {
    if (!passes(t)) continue;
    if (csv) {
      text += csvLine(cellList(cellsOf(t, m_originMs))) + "\r\n";
    } else {
      text += textLine(t, m_originMs) + "\n";
    }
  }
  if (!csv && !m_health.empty()) {
    text += "\n";
    for (const HealthFigures& f : m_health) {
      for (const std::string& line : healthLines(f, m_originMs)) text += line + "\n";
    }
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // The result string is returned as it comes: empty means written.
  return comm::writeFileAtomically(path, {bytes, text.size()});
}

void TrafficView::save() {
  const std::optional<std::string> chosen = m_dialogs.chooseSaveFile(kFileFilter);
  // A cancelled dialog or an empty name saves nothing and reports nothing.
  if (!chosen || chosen->empty()) return;
  const std::filesystem::path path(*chosen);
  std::error_code error;
  // If the existence check fails, exists() returns false and the file is written without asking.
  if (std::filesystem::exists(path, error) &&
      !m_dialogs.askOkCancel(std::string(comm::msg::OverWriteFile) + path.filename().string())) {
    return;
  }
  const std::string why = saveTo(path);
  if (!why.empty()) m_dialogs.inform(std::string(kSaveFailed) + why);
}

}  // namespace velkor::traffic
