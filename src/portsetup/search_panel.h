#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "comm/comm_settings.h"
#include "comm/line_settings.h"
#include "portsetup/device_search.h"

namespace velkor::portsetup {

// One row of the result list: the address ("1AH") and the settings (" 9600,7,O,1,ASCII").
struct ResultRow {
  std::string address;
  std::string settings;
  bool operator==(const ResultRow&) const = default;
};

// What the search panel of the port setup dialog shows, and its rules: open, the preset lists,
// START and CANCEL, picking a find, SET and CLOSE. The search itself runs on the dialog's port.
class SearchPanel : private SearchObserver {
 public:
  struct Face {
    bool shown = false;     // DetectPL, AutoDetectLb and TimeStamp
    bool barShown = false;  // DetectBar
    std::string status;     // AutoDetectLb
    std::string timeLeft;   // TimeStamp
    int barMaximum = 0;
    int barValue = 0;
    std::string_view startCaption;  // "START" or "CANCEL"
    bool setEnabled = false;
    SearchPresets presets;
    std::array<ResultRow, kMaxFinds> rows;
  };

  SearchPanel(comm::SerialPort& port, const comm::Clock& clock, comm::PortOwner* owner);

  const Face& face() const { return m_face; }
  bool searching() const { return m_search.searching(); }
  // Called after every change of the face, whether the user or the line made it.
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
  void changed();

  DeviceSearch m_search;
  Face m_face;
  std::function<void()> m_onChange;
};

}  // namespace velkor::portsetup
