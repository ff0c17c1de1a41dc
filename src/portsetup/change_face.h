#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "comm/comm_settings.h"
#include "comm/line_settings.h"
#include "portsetup/protocol_change.h"
#include "portsetup/search_plan.h"

namespace velkor::portsetup {

// The protocol change face of the port setup dialog: the controller's present settings in the
// preset lists (item indexes as in SearchPresets), its present address, and what it is to become
// in the "After" lists (0-based: AfterBaud "9600", "19200", "38400", "4800", "2400";
// AfterLength "7 BITS", "8 BITS"; AfterParity "ODD", "EVEN", "NONE"; AfterStop "1 STOP BIT",
// "2 STOP BITS"; AfterProtocol "ASCII", "RTU").
struct ChangeFace {
  SearchPresets present;
  int AfterBaud = 0;
  int AfterLength = 0;
  int AfterParity = 0;
  int AfterStop = 0;
  int AfterProtocol = 0;
  std::string BeforeAddr = "1";
  std::string AfterAddr = "1";
  int OldAddress = 1;  // last valid contents of BeforeAddr
  int NewAddress = 1;  // last valid contents of AfterAddr
  bool SyncChk = false;
  bool setEnabled = true;
};

// The face as the dialog opens it in this mode: the present lists show the PC's settings word,
// the After lists the same, both addresses 1.
ChangeFace prepareChangeFace(const comm::CommSettings& settings);

// An address edit changed to text. A text with anything but digits, or a number outside 1..247
// (the addresses the monitor and the search reach), puts the last valid value back; an empty
// text stays (SET is refused while it is empty); 1..247 is taken.
void BeforeAddrChange(ChangeFace& face, std::string_view text);
void AfterAddrChange(ChangeFace& face, std::string_view text);

// A list closed: SET is enabled when every present list is set; the After lists follow the
// line's rules (RTU takes 8 bits; 8 bits with parity take 1 stop bit; 7 bits without parity 2);
// then the present lists follow the search's rules.
void AddrPreSetCloseUp(ChangeFace& face);

// The change SET starts on the dialog's port, or nothing when an address edit is empty or a
// present list is not set.
std::optional<ChangePlan> changePlanOf(const ChangeFace& face, const comm::LineSettings& port);

// The face after the controller echoed step 1: it now uses what the After lists say.
void takeNewSettings(ChangeFace& face, int presentAddress, const DeviceLine& present);

}  // namespace velkor::portsetup
