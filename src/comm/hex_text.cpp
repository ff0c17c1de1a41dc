#include "comm/hex_text.h"

#include <algorithm>

namespace velkor::comm {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

int digitValue(char c) {
  const int code = static_cast<unsigned char>(c);
  return code > '9' ? code - 55 : code - 48;
}
}  // namespace

int hexPairToByte(char high, char low) {
  return 16 * digitValue(high) + digitValue(low);
}

std::string byteToHex(int value) {
  return {kHexDigits[(value >> 4) & 0x0F], kHexDigits[value & 0x0F]};
}

std::uint8_t lrcOfHexText(std::string_view text, int length) {
  // Only pairs that lie wholly inside both the given length and the text are summed.
  const int usable = std::min<int>(length, static_cast<int>(text.size()));
  const int pairs = usable > 1 ? (usable - 1) / 2 : 0;
  unsigned sum = 0;
  for (int i = 1; i <= pairs; ++i) {
    sum += static_cast<unsigned>(hexPairToByte(text[2 * i - 1], text[2 * i]));
  }
  return static_cast<std::uint8_t>((0x10000u - sum) & 0xFF);
}

int hexTextToBytes(std::span<std::uint8_t> buffer, int n) {
  // Pair i sits at 2i+1 and 2i+2, so the buffer holds (size - 1) / 2 whole pairs.
  const int pairsHeld = buffer.size() > 1 ? static_cast<int>((buffer.size() - 1) / 2) : 0;
  const int count = std::clamp(n, 0, pairsHeld);
  for (int i = 0; i < count; ++i) {
    buffer[i] = static_cast<std::uint8_t>(
        hexPairToByte(static_cast<char>(buffer[2 * i + 1]), static_cast<char>(buffer[2 * i + 2])));
  }
  return count;
}

std::string bytesToHexList(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 3 + 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ',';
    text += byteToHex(bytes[i]);
  }
  text += "\r\n";
  return text;
}

}  // namespace velkor::comm
