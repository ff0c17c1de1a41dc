#pragma once

#include <span>
#include <string>
#include <string_view>

#include "monitor/monitor_state.h"
#include "screen/control_state.h"

namespace velkor::monitor {

using screen::Align;
using screen::Colour;
using screen::ControlState;
using screen::ControlStates;

// The design height the monitor and the main window scale against.
inline constexpr int kDesignHeight = 658;

// The readings a slot's display shows are the slot record's own.
using SlotDisplay = Slot;

// A register word as reading text with a decimal code: 255 tenths rounded to whole units, 0..3
// decimals; negative words get "- " in front. Any other code gives an empty text.
std::string FormatReading(int value, int decimalCode);

// Font size in pixels for a design size at a display height.
int scaledFontSize(int designSize, int displayHeight);

// Model code 0 reports its LED byte in another bit order; this gives the common one:
// bit 0 alarm 3, 1 alarm 2, 2 unit C, 3 unit F, 4 alarm 1, 5 output 2, 6 output 1, 7 auto-tuning.
int canonicalLedByte(int byte, int modelCode);
// "C", "F" or "EU" for a canonical LED byte.
std::string_view unitTextOfLeds(int canonicalByte);

// The PV text of a status code: "Waiting...", "No connect", ...; empty for unknown codes.
std::string_view pvStatusText(int pvStatus);
// The PV field's text: the status text while the controller reports one, else the reading.
std::string pvReadingText(const SlotDisplay& display);

// Which output bars and alarm lamps a slot shows, and whether each output cools.
struct OutputLook {
  bool out1 = true;
  bool out2 = true;
  bool alarm1 = true;
  bool alarm2 = true;
  bool alarm3 = false;
  bool out1Cooling = false;
  bool out2Cooling = false;
};
OutputLook outputLook(int modelCode, const SlotDisplay& slot, int firmwareVersion,
                      int selectedHardwareOptions);

// The text of a running program's status reply (program display mode in words[0]).
std::string programStatusText(std::span<const int> words, const SlotDisplay& slot,
                              bool factoryMode);

// Front-panel picture and lamps for the selected controller's family tag.
struct FrontPanelArrangement {
  bool changesPicture = false;  // false: unknown family, the picture stays
  bool pictureB = false;        // ImeB1 in front (else ImeA1)
  bool thirdAlarmAndOut2 = false;
  bool lampsMovedLeft = false;
  bool hidePidSet = true;
};
FrontPanelArrangement frontPanelArrangement(int familyTag);
// How far the ATLED, O1LED and ALM2LED lamps move left on the second picture (design pixels).
inline constexpr int kFrontLampShift = 6;

// The words of the password box.
enum class HiddenWord { Factory, TraceUp, TraceOut, Other };
HiddenWord hiddenWordOf(std::string_view text);
// Factory mode may be switched on for this controller.
bool factoryModeAllowed(int modelCode, int comWriteEnabled);

// Lamp colours.
Colour linkLampColour(LinkLamp lamp);

// True when every slot's error count is 0.
bool noErrorsLeft(const MonitorState& state);

// "F/W Version " with the major number in decimal and the minor as two upper-case hex digits.
std::string firmwareVersionText(int firmwareVersion);

// The menu entry text of a slot: "DEVICE 3" or "DEVICE 3 (ACTIVE)".
std::string deviceMenuText(int slot, bool connected);

}  // namespace velkor::monitor
