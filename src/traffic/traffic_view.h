#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "comm/dialogs.h"
#include "screen/control_state.h"
#include "traffic/bus_health.h"
#include "traffic/traffic_ring.h"

namespace velkor::traffic {

// Which transactions the table shows, by the outcome list's entries.
enum class OutcomeFilter { All, Errors, Ok, Timeout, Checksum, Format, Exception, Foreign, Other };

// The rules of the "Line traffic" window: what its table of the latest transactions and its
// health table show, its filters, pause and save. The window calls refresh() from a timer; the
// view copies the ring only when something new is in it, so the clients never wait for it.
class TrafficView {
 public:
  // Rows in the traffic table, newest first; a saved file has every match the ring holds.
  static constexpr std::size_t kRowsShown = 200;
  static constexpr int kSlotChoices = 10;
  // A reply's bytes in the table, in lines of this many: its row grows to show them whole. A
  // request (17 bytes at most) keeps one line.
  static constexpr std::size_t kReplyBytesPerLine = 16;

  TrafficView(const TrafficRing& ring, comm::Dialogs& dialogs);

  screen::ControlStates& states() { return m_states; }

  // The ring's news into the tables, unless paused.
  void refresh();
  // Entry index of the slot list (0: all slots, i: slot i - 1) and of the outcome list.
  void chooseSlot(int index);
  void chooseOutcome(int index);
  void togglePause();
  // "Save…": a file chosen, its kind by its name (.csv or text), written whole or not at all.
  void save();
  // Writes what the filters let through; empty on success, otherwise why not.
  std::string saveTo(const std::filesystem::path& path) const;

  bool paused() const { return m_paused; }
  const std::vector<HealthFigures>& health() const { return m_health; }
  // Rows in the traffic table now.
  std::size_t rowsShown() const { return m_rows; }

 private:
  bool passes(const Transaction& t) const;
  void showTables();
  void showPause();

  const TrafficRing& m_ring;
  comm::Dialogs& m_dialogs;
  screen::ControlStates m_states;
  std::vector<Transaction> m_snapshot;  // what the tables show, oldest first
  std::vector<HealthFigures> m_health;
  std::uint64_t m_seen = UINT64_MAX;  // the ring's total at the last copy
  std::int64_t m_originMs = 0;
  bool m_haveOrigin = false;
  bool m_paused = false;
  int m_slot = -1;  // -1: every slot
  OutcomeFilter m_outcome = OutcomeFilter::All;
  std::size_t m_rows = 0;
};

}  // namespace velkor::traffic
