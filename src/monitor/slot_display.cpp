/*
 * Stateless helpers that turn decoded slot values into display text and indicator choices. They
 * format raw readings by decimal code, bring the LED byte of model code 0 into the common bit
 * layout, choose output and alarm indicators per model, and build program status text. They also
 * choose the front panel layout by family tag and do small lookups for lamps, menus and the
 * firmware version. Each reads only its arguments (SlotDisplay, MonitorState or plain words) and
 * returns a value.
 */
#include "monitor/slot_display.h"

#include <cstdio>

#include "comm/conversions.h"
#include "comm/messages.h"

namespace velkor::monitor {

// Values above 0x7FFF are read as 16-bit two's complement: 0xFFCE gives (0xFFCE ^ 0xFFFF) + 1 =
// 50, shown negative. A negative result is prefixed with "- ", including the space. Unknown
// decimal codes give an empty string.
std::string FormatReading(int value, int decimalCode) {
  bool negative = false;
  long long magnitude = value;  // wide enough for the negation of any int
  if (value > 0x7FFF) {
    negative = true;
    magnitude = (value ^ 0xFFFF) + 1;
  } else if (value < 0) {
    negative = true;
    magnitude = -magnitude;
  }
  auto digits = [](long long n, int width) {
    return comm::digitsOfWidth(static_cast<int>(n), width);
  };
  std::string text;
  switch (decimalCode) {
    case 255:
      // Rounds tenths to whole units: 237 gives 23 + 1 = 24.
      text = std::to_string(magnitude / 10 + (magnitude % 10 >= 5 ? 1 : 0));
      break;
    case 0:
      text = std::to_string(magnitude);
      break;
    case 1:
      // 237 with code 1 gives "23.7".
      text = std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
      break;
    case 2:
      text = std::to_string(magnitude / 100) + "." + digits(magnitude % 100, 2);
      break;
    case 3:
      text = std::to_string(magnitude / 1000) + "." + digits(magnitude % 1000, 3);
      break;
    default:
      return {};
  }
  return negative ? "- " + text : text;
}

int scaledFontSize(int designSize, int displayHeight) {
  // Multiplying before dividing keeps integer precision; the result is truncated.
  return designSize * displayHeight / kDesignHeight;
}

// Only model code 0 is changed: bit 4 moves to bit 1, bit 5 to bit 4, and bits 2 and 3 swap. Bit 4
// is read before it is overwritten, and b2 is saved first, so the order of the puts matters. For
// example, 0x10 becomes 0x02.
int canonicalLedByte(int byte, int modelCode) {
  byte &= 0xFF;
  if (modelCode != 0) return byte;
  auto bit = [&](int n) { return (byte >> n) & 1; };
  auto put = [&](int n, int v) { byte = (byte & ~(1 << n)) | (v << n); };
  put(1, bit(4));
  put(4, bit(5));
  const int b2 = bit(2);
  put(2, bit(3));
  put(3, b2);
  return byte;
}

std::string_view unitTextOfLeds(int canonicalByte) {
  // "C" is tested first, so a byte with both bits set shows "C".
  if (canonicalByte & 0x04) return "C";
  if (canonicalByte & 0x08) return "F";
  return "EU";
}

std::string pvReadingText(const SlotDisplay& d) {
  // A nonzero status replaces the reading with its status text.
  return d.PvStatus != 0 ? std::string(pvStatusText(d.PvStatus))
                         : FormatReading(d.PvRaw, d.DecimalCode);
}

std::string_view pvStatusText(int pvStatus) {
  // Only the low four bits count; 0 and 8..15 give an empty view.
  switch (pvStatus & 0x0F) {
    case 1:
    case 2:
      return comm::msg::Waiting;
    case 3:
      return comm::msg::NoConnect;
    case 4:
    case 6:
      return comm::msg::InputError;
    case 5:
      return comm::msg::OverRange;
    case 7:
      return comm::msg::MemoryFail;
    default:
      return {};
  }
}

OutputLook outputLook(int modelCode, const SlotDisplay& slot, int firmwareVersion,
                      int selectedHardwareOptions) {
  // Fields a case does not set keep OutputLook's defaults. The default branch serves model code 1
  // and unknown families.
  OutputLook look;
  switch (modelCode) {
    case 2:
      look.alarm1 = slot.Out1Function == 2;
      look.out1 = !look.alarm1;
      look.alarm2 = slot.Out2Function == 2;
      look.out2 = !look.alarm2;
      look.out1Cooling = slot.Out1Function != 0;
      look.out2Cooling = slot.Out2Function != 0;
      break;
    case 0:
      look.out2 = false;
      look.out1Cooling = (slot.HeatCoolMode & 1) != 0;
      look.out2Cooling = !look.out1Cooling;
      break;
    case 6:
      look.out1 = (selectedHardwareOptions & 0x04) != 0;
      look.out2 = slot.HeatCoolMode <= 3;
      // The third alarm shows only for heat/cool modes 4 or 5 and firmware at or above 0x170.
      look.alarm3 = (slot.HeatCoolMode == 4 || slot.HeatCoolMode == 5) && firmwareVersion >= 0x170;
      look.out1Cooling = (slot.HeatCoolMode & 1) != 0;
      look.out2Cooling = (slot.HeatCoolMode & 2) != 0;
      break;
    default:
      if (slot.HeatCoolMode == 0 || slot.HeatCoolMode == 1) {
        look.out2 = false;
        look.alarm3 = true;
      }
      look.out1Cooling = (slot.HeatCoolMode & 1) != 0;
      look.out2Cooling = !look.out1Cooling;
      break;
  }
  return look;
}

std::string programStatusText(std::span<const int> words, const SlotDisplay& slot,
                              bool factoryMode) {
  // Missing words read as 0, so a short reply still selects case 0.
  auto word = [&](std::size_t i) { return i < words.size() ? words[i] : 0; };
  switch (word(0)) {
    case 0:
      return "0" + std::to_string(word(4)) + "-" + comm::digitsOfWidth(word(3) % 100, 2);
    case 1:
      // Factory mode shows ProgramSv in place of SvRaw.
      return FormatReading(factoryMode ? slot.ProgramSv : slot.SvRaw, slot.DecimalCode);
    case 2: {
      // Hours from the minutes word; minutes and seconds from the seconds word.
      auto two = [](int v) { return comm::digitsOfWidth(v % 100, 2); };
      // Minutes word 125 and seconds word 3725 give hour 2, minute (3725 % 3600) / 60 = 2 and
      // second 3725 % 60 = 5.
      return two(word(2) / 60) + ":" + two((word(1) % 3600) / 60) + ":" + two(word(1) % 60);
    }
    default:
      return {};
  }
}

FrontPanelArrangement frontPanelArrangement(int familyTag) {
  FrontPanelArrangement a;
  const int model = modelCodeOfTag(familyTag);
  // True for every model except 6, including unknown families.
  a.hidePidSet = model != 6;
  if (model == 0) {
    a.changesPicture = true;
  } else if (model == 1 || model == 2 || model == 6) {
    a.changesPicture = true;
    a.pictureB = true;
    a.thirdAlarmAndOut2 = true;
    a.lampsMovedLeft = true;
  }
  return a;
}

HiddenWord hiddenWordOf(std::string_view text) {
  // Exact, case-sensitive matches; anything else is Other.
  if (text == "QPW") return HiddenWord::Factory;
  if (text == "trace up") return HiddenWord::TraceUp;
  if (text == "trace out") return HiddenWord::TraceOut;
  return HiddenWord::Other;
}

bool factoryModeAllowed(int modelCode, int comWriteEnabled) {
  // Model code 2 is always allowed; other models need comWriteEnabled exactly 1.
  return modelCode == 2 || comWriteEnabled == 1;
}

Colour linkLampColour(LinkLamp lamp) {
  switch (lamp) {
    case LinkLamp::Lime:
      return Colour::Lime;
    case LinkLamp::Red:
      return Colour::Red;
    case LinkLamp::Yellow:
      return Colour::Yellow;
    case LinkLamp::Blue:
      return Colour::Blue;
  }
  // Reached only for values outside the four enumerators.
  return Colour::Gray;
}

bool noErrorsLeft(const MonitorState& state) {
  // True when every slot's ErrorCount is zero.
  for (const Slot& slot : state.Slots) {
    if (slot.ErrorCount != 0) return false;
  }
  return true;
}

std::string deviceMenuText(int slot, bool connected) {
  // Slots are zero-based but shown one-based: slot 0 is shown as device 1.
  std::string text = std::string(comm::msg::Device) + std::to_string(slot + 1);
  if (connected) text += comm::msg::Active;
  return text;
}

std::string firmwareVersionText(int firmwareVersion) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // The high byte is shown in decimal and the low byte as two hex digits: 0x170 gives "1.70",
  // 0x10A gives "1.0A".
  const int minor = firmwareVersion & 0xFF;
  std::string text(comm::msg::FirmwareVersion);
  text += std::to_string((firmwareVersion >> 8) & 0xFF);
  text += '.';
  text += kHex[minor >> 4];
  text += kHex[minor & 0xF];
  return text;
}

}  // namespace velkor::monitor
