#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "comm/comm_settings.h"
#include "comm/line_settings.h"
#include "portsetup/change_face.h"
#include "portsetup/protocol_change.h"
#include "screen/control_state.h"

namespace velkor::portsetup {

// The two self-closing messages of a change: while the settings pass on to the devices after
// the controller, and when they have.
enum class ChangeMessage { Changing, Synchronized };

// The protocol change face of the port setup dialog: its rules of what is shown and enabled (as
// control states by control name), the address edits, the lists, SET and the change it starts on
// the dialog's port.
class ChangePanel : private ChangeObserver {
 public:
  static constexpr int kBarMaximum = 3;

  ChangePanel(comm::SerialPort& port, const comm::Clock& clock, comm::PortOwner* owner);
  void setTraffic(traffic::TransactionTap* tap) { m_change.setTraffic(tap); }

  screen::ControlStates& controls() { return m_controls; }
  const ChangeFace& lists() const { return m_lists; }
  bool running() const { return m_change.running(); }
  // Called after every change of the controls.
  void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
  // Shows a message window; it returns when the window has closed.
  void setMessenger(std::function<void(ChangeMessage)> show) { m_message = std::move(show); }

  // The face as the dialog opens: the PC's settings in every list, both addresses 1.
  void prepare(const comm::CommSettings& settings);
  void beforeAddressEdited(std::string_view text);
  void afterAddressEdited(std::string_view text);
  // A list closed; chosen carries the lists' items and the check box as the user left them.
  void listClosed(const ChangeFace& chosen);
  // SET: starts the change on the port line names. Refused, with a reason in the status line,
  // while an address is empty or a present list is "UNKNOW".
  void set(const comm::LineSettings& line);

 private:
  void stepSent(int step) override;
  void changingBeforeSync() override;
  void ended(ChangeEnd end, std::string_view text, int presentAddress, const DeviceLine& present,
             bool synchronized) override;
  void showLists();
  void showStatus(std::string_view text);
  void changed();

  ProtocolChange m_change;
  ChangeFace m_lists;
  screen::ControlStates m_controls;
  std::function<void()> m_onChange;
  std::function<void(ChangeMessage)> m_message;
};

// Said when SET is pressed while an address edit is empty.
inline constexpr std::string_view kAddressMissing = "Enter both addresses (1..247) first";

}  // namespace velkor::portsetup
