/*
 * Turns a register word into display text by taking off the sign first, splitting the magnitude at
 * the decimal point, and then putting the sign back as a prefix.
 */
#include "params/format_reading.h"

#include "comm/conversions.h"

namespace velkor::params {

std::string FormatReading(int value, int decimalCode) {
  bool negative = false;
  long long magnitude = value;
  if (value > 0x7FFF) {
    negative = true;
    // Two's complement of the 16-bit word: 0xFFF6 gives 0x0009 + 1 = 10, shown as "- 1.0" with
    // decimalCode 1.
    magnitude = (value ^ 0xFFFF) + 1;
  } else if (value < 0) {
    negative = true;
    magnitude = -static_cast<long long>(value);
  }
  std::string text;
  switch (decimalCode) {
    case 255:
      // Rounds half up: 157 gives 15 + 1, shown as "16".
      text = std::to_string(magnitude / 10 + (magnitude % 10 >= 5 ? 1 : 0));
      break;
    case 0:
      text = std::to_string(magnitude);
      break;
    case 1:
      text = std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
      break;
    case 2:
      text = std::to_string(magnitude / 100) + "." +
             comm::digitsOfWidth(static_cast<int>(magnitude % 100), 2);
      break;
    case 3:
      text = std::to_string(magnitude / 1000) + "." +
             comm::digitsOfWidth(static_cast<int>(magnitude % 1000), 3);
      break;
    default:
      return {};
  }
  return negative ? "- " + text : text;
}

}  // namespace velkor::params
