#pragma once

#include <functional>
#include <string_view>

#include "comm/comm_settings.h"
#include "comm/line_settings.h"
#include "portsetup/device_search.h"
#include "screen/control_state.h"

namespace velkor::portsetup {

// The search panel of the port setup dialog: its rules of what is shown and enabled (as control
// states by control name), open, the preset lists, START and CANCEL, picking a find, SET and
// CLOSE. The search itself runs on the dialog's port.
class SearchPanel : private SearchObserver {
 public:
  SearchPanel(comm::SerialPort& port, const comm::Clock& clock, comm::PortOwner* owner);
  void setTraffic(traffic::TransactionTap* tap) { m_search.setTraffic(tap); }

  screen::ControlStates& controls() { return m_controls; }
  bool searching() const { return m_search.searching(); }
  int findCount() const { return static_cast<int>(m_search.finds().size()); }
  // Called after every change of the controls, whether the user or the line made it.
  void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

  // "Auto Detect": the panel comes up, ready to start.
  void open();
  // A preset list closed with these choices; SET waits for a new pick.
  void listClosed(const SearchPresets& chosen);
  // START, or CANCEL while searching. line names the port (device and COM number).
  void startOrAbort(const comm::LineSettings& line);
  // A row of the result list (1..29) was clicked: the lists show its settings and SET is
  // enabled. False when there is nothing to pick there, or a search runs.
  bool pick(int row);
  // SET: the settings groups take the picked settings; the COM port stays.
  comm::CommSettingsChoice apply(const comm::CommSettingsChoice& current) const;
  // CLOSE: a search in progress ends and the panel goes.
  void close();

 private:
  void passStarted(std::string_view description) override;
  void probed(int probeCount, int probeTotal, std::string_view estimate) override;
  void found(int row, const Find& find) override;
  void ended(SearchEnd end, std::string_view text) override;
  void showPresets();
  void showRows();
  void enableSet(bool enabled);
  void changed();

  DeviceSearch m_search;
  screen::ControlStates m_controls;
  SearchPresets m_presets;
  bool m_setEnabled = false;  // a find was picked since the last list change or search
  std::function<void()> m_onChange;
};

}  // namespace velkor::portsetup
