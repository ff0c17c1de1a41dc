#pragma once

#include <array>
#include <string_view>

#include "comm/comm_settings.h"
#include "comm/port_presence.h"

namespace velkor::portsetup {

// What the PC port settings face of the port setup dialog shows: the radio choices, which COM
// buttons can be chosen, and whether Data Length can be changed.
struct PcSettingsFace {
  comm::CommSettingsChoice choice;  // item indices, kept within each group's items
  int chosenCom = 0;                // 0 when no port can be chosen
  std::array<bool, comm::kMaxComNumber + 1> comEnabled{};
  bool dataLengthEnabled = true;
  // Shown once when the face opens: "No COM Port Exist", or empty.
  std::string_view message;
};

// The face for a settings word on this machine. A port the word names that is not present gives
// way to the lowest present one.
PcSettingsFace pcSettingsOnShow(int word, const comm::PortPresence& ports);

// The user picked a COM button (ignored for a port that is not present).
void chooseComPort(PcSettingsFace& face, int com, const comm::PortPresence& ports);

// The framing rule: RTU always uses 8 data bits, so Data Length is set to "8 Bits" and locked;
// ASCII unlocks it and keeps the choice.
void chooseFormat(PcSettingsFace& face, int formatIndex);

// The word OK stores.
int pcSettingsWord(const PcSettingsFace& face);

// OK: stores the word (and writes the settings file when it changed or was not read from the
// file). Returns the text to show, empty when none.
std::string_view pcSettingsOk(const PcSettingsFace& face, comm::CommSettings& settings,
                              const std::filesystem::path& folder);

}  // namespace velkor::portsetup
