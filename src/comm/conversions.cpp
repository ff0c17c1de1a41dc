/*
 * Converts between register words and typed text: digits of a fixed width, signed 16-bit display,
 * decimal text scaled to an integer, hex padding, and zeros for missing fraction digits. The two
 * private helpers accept only ASCII digits and upper-case hex letters.
 */
#include "comm/conversions.h"

#include <limits>

namespace velkor::comm {

namespace {
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isUpperHex(char c) {
  return isDigit(c) || (c >= 'A' && c <= 'F');
}
}  // namespace

// Writes digits from the highest place down; value 42 with width 4 starts with divisor 1000 and
// gives "0042".
std::string digitsOfWidth(int value, int width) {
  std::string text;
  if (width <= 0) return text;
  long long divisor = 1;
  for (int i = 1; i < width; ++i) divisor *= 10;
  long long rest = value;
  for (int i = 0; i < width; ++i) {
    text += static_cast<char>('0' + rest / divisor % 10);
    rest %= divisor;
    divisor = divisor > 1 ? divisor / 10 : 1;
  }
  return text;
}

// Only the low 16 bits count, so 0xFFFF is 65535 and gives "-1". Positive values get a leading
// space to match the width of the sign.
std::string signedWordText(int word) {
  const int value = word & 0xFFFF;
  if (value <= 0x7FFF) return " " + std::to_string(value);
  return "-" + std::to_string(65536 - value);
}

// "12.3" with 2 decimals pushes 1, 2, 3 and then 0 for the missing place, giving 1230. "12.345"
// with 2 decimals gives 1234, and "-5" with 1 decimal gives -50.
std::int32_t decimalTextToScaled(std::string_view text, int decimals) {
  // The accumulator is wider than the result so that a long digit run is caught, not wrapped.
  constexpr long long kLimit = std::numeric_limits<std::int32_t>::max();
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  long long accumulator = 0;
  bool overflow = false;
  auto push = [&](int digit) {
    accumulator = accumulator * 10 + digit;
    if (accumulator > kLimit) {
      overflow = true;
      // Resetting the accumulator keeps later pushes from overflowing long long; the flag alone
      // decides the result.
      accumulator = 0;
    }
  };
  for (; i < text.size() && isDigit(text[i]); ++i) push(text[i] - '0');

  if (i < text.size()) {
    if (text[i] != '.') return kBadNumber;
    ++i;
    for (int d = 0; d < decimals; ++d) {
      const std::size_t at = i + static_cast<std::size_t>(d);
      if (at >= text.size()) {
        push(0);
      } else if (isDigit(text[at])) {
        push(text[at] - '0');
      } else {
        return kBadNumber;
      }
    }
  } else {
    for (int d = 0; d < decimals; ++d) push(0);
  }
  if (overflow) return kBadNumber;
  return static_cast<std::int32_t>(negative ? -accumulator : accumulator);
}

// "1A" with width 4 gives "001A"; "1a" gives empty.
std::string padHexText(std::string_view text, int width) {
  std::string padded;
  if (static_cast<int>(text.size()) < width) padded.assign(width - text.size(), '0');
  padded += text;
  for (int i = 0; i < width; ++i) {
    if (!isUpperHex(padded[i])) return {};
  }
  return padded;
}

std::string fractionZeroPad(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '-') ++i;
  while (i < text.size() && isDigit(text[i])) ++i;
  return std::string(text.size() - i, '0');
}

}  // namespace velkor::comm
