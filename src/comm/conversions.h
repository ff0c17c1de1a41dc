#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velkor::comm {

// What decimalTextToScaled gives for text that is not a number (0x8007 as a register word).
inline constexpr std::int32_t kBadNumber = -32761;

// Exactly width decimal digits of value, leading zeros kept; empty for width 0 or less.
// The caller passes 0 <= value < 10^width.
std::string digitsOfWidth(int value, int width);

// A register word as signed text: " 123" for 0..0x7FFF, "-1" for 0xFFFF.
std::string signedWordText(int word);

// Typed text to a register integer scaled by 10^decimals (decimals 0..3). Leading spaces and one
// "-" are accepted; surplus decimals are cut off, missing ones count as 0. Anything else, and a
// number too large for 32 bits, gives kBadNumber.
std::int32_t decimalTextToScaled(std::string_view text, int decimals);

// Left-pads with "0" to width; empty when one of the first width characters is not an upper-case
// hex digit. Longer text is checked but not cut.
std::string padHexText(std::string_view text, int width);

// The zeros to append to a typed number so that every decimal position after its point exists:
// as many as there are characters from the first non-digit on; none when the text is all digits.
std::string fractionZeroPad(std::string_view text);

}  // namespace velkor::comm
