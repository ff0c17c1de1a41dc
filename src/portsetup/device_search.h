#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "comm/clock.h"
#include "comm/line_settings.h"
#include "comm/port_owner.h"
#include "comm/port_setup_link.h"
#include "comm/serial_port.h"
#include "portsetup/search_plan.h"
#include "traffic/transaction_tap.h"

namespace velkor::portsetup {

// The result list has 29 rows; the search ends with its 29th find.
inline constexpr int kMaxFinds = 29;

struct Find {
  int address = 0;
  int comboIndex = 0;
  bool operator==(const Find&) const = default;
};

enum class SearchEnd { Completed, Aborted, Failed };

// What a search tells whoever shows it.
class SearchObserver {
 public:
  virtual ~SearchObserver() = default;
  // The settings of the pass under way ("COM01, 9600,7,O,1,ASCII").
  virtual void passStarted(std::string_view /*description*/) {}
  // After every probe: how many went out, of how many, and the time the rest will take.
  virtual void probed(int /*probeCount*/, int /*probeTotal*/, std::string_view /*estimate*/) {}
  // A controller answered; row 1..29 of the result list.
  virtual void found(int /*row*/, const Find& /*find*/) {}
  // The search is over, with the status line's text.
  virtual void ended(SearchEnd /*end*/, std::string_view /*text*/) {}
};

// Probes every combination the presets leave open, address by address, on the port setup
// dialog's own port: one request in flight, 2 ticks of silence and it moves on. The port is
// open and held (owner "port setup") only while the search runs.
class DeviceSearch : public comm::PortSetupLinkListener {
 public:
  DeviceSearch(comm::SerialPort& port, const comm::Clock& clock, SearchObserver& observer,
               comm::PortOwner* owner = nullptr);
  // A search still running ends without a word: the port closes and the line is given back.
  ~DeviceSearch() override;

  // Starts a search on the device and COM number of line (its other settings are the search's).
  // False when the port cannot be opened: error says why, nothing is held.
  bool start(const SearchPresets& presets, const comm::LineSettings& line, std::string& error);
  // Ends a running search; the finds so far stay.
  void abort();

  bool searching() const { return m_searching; }
  const std::vector<Find>& finds() const { return m_finds; }
  int probeCount() const { return m_probeCount; }
  int probeTotal() const { return m_probeTotal; }
  // Where each probe is recorded once its reply is judged (also the link's trace); none: not.
  void setTraffic(traffic::TransactionTap* tap) {
    m_traffic = tap;
    m_link.setTrace(tap);
  }

  // PortSetupLinkListener
  void onReplyText(std::string text) override;
  void onPortLost(std::string_view message) override;

 private:
  bool openFor(int comboIndex, std::string& error);
  void probeNext();
  void sendProbe();
  void finish(SearchEnd end, std::string text);

  comm::PortSetupLink m_link;
  SearchObserver& m_observer;
  SearchPresets m_presets;
  comm::LineSettings m_line;
  AddressRange m_range;
  bool m_searching = false;
  int m_combo = 0;
  int m_address = 0;
  int m_probeCount = 0;
  int m_probeTotal = 0;
  comm::Request m_probe;
  std::vector<Find> m_finds;
  traffic::TransactionTap* m_traffic = nullptr;
};

}  // namespace velkor::portsetup
