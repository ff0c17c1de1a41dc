#pragma once

#include <string>

namespace velkor::params {

// The reading formatter of the monitor displays, kept here until the monitor screen's own copy
// lands; the two are to be merged into one. value is a 16-bit register word (above 0x7FFF is
// negative) or a negative int; decimalCode 255 rounds tenths to whole units, 0..3 are decimals,
// anything else gives an empty text. Negative values get the prefix "- ".
std::string FormatReading(int value, int decimalCode);

}  // namespace velkor::params
