#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velkor::comm {

// Value of one hex digit pair as the controllers' ASCII framing writes it. Only "0".."9" and
// "A".."F" are meaningful: every character above "9" counts as its code minus 55, so lower-case
// digits give values above 15 on purpose (the line never carries them).
int hexPairToByte(char high, char low);

// Two upper-case hex digits of the low 8 bits of value.
std::string byteToHex(int value);

// LRC of an ASCII frame text that starts with ":" at index 0: the two's complement of the sum of
// the (length - 1) / 2 hex pairs that follow. Pairs past the end of the text are not read.
std::uint8_t lrcOfHexText(std::string_view text, int length);

// In place: buffer[i] = value of the hex pair at 2i+1, 2i+2 (the pairs after the leading ":"),
// for i = 0..n-1. Bytes from n on keep their content. A count that is negative or would read past
// the buffer is cut to the pairs the buffer holds. Returns the number of bytes decoded.
int hexTextToBytes(std::span<std::uint8_t> buffer, int n);

// "0A,FF,03\r\n": the hex pairs of the bytes joined by commas, then CR LF.
std::string bytesToHexList(std::span<const std::uint8_t> bytes);

}  // namespace velkor::comm
