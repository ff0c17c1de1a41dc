#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velkor::monitor {

struct Slot;

inline constexpr int kParameterBufferSize = 300;
// A set's data area: the memory image of model codes 0, 1 and 2 and of model code 6 before
// firmware 2.50, or the 138 words of model code 6 from firmware 2.50 on.
inline constexpr int kSmallSetData = 256;
inline constexpr int kLargeSetData = 296;
inline constexpr int kTrailerSize = 4;

// One whole parameter set, as the backup file keeps it: the data area, then the family tag and
// firmware version of the controller it came from and the 8-bit sum of those three bytes. The
// set knows its own size, so that what is saved, checked and written back is always the set it
// holds, whichever controller is selected meanwhile.
struct ParameterSet {
  std::array<std::uint8_t, kParameterBufferSize> bytes{};
  int dataSize = 0;  // kSmallSetData or kLargeSetData; 0 while it holds no set

  bool holdsSet() const { return dataSize != 0; }
  int fileLength() const { return dataSize + kTrailerSize; }
  int familyTag() const { return bytes[static_cast<std::size_t>(dataSize)]; }
  // Model code 6 words kept little-endian, signed.
  int word(int k) const;
  // The words a model code 6 set holds: 108, or 138 from firmware 2.50 on.
  int model6Words() const { return dataSize == kLargeSetData ? 138 : 108; }
};

// The data size of the set this controller uploads and expects: 296 bytes for model code 6 from
// firmware 2.50 on, 256 for every other.
int setDataSizeFor(const Slot& slot);

// Writes the trailer at offset at: family tag, firmware high and low byte, their sum.
void writeTrailer(std::span<std::uint8_t> bytes, std::size_t at, int familyTag, int firmware);
// The check byte is the sum of the three bytes before it, modulo 256.
bool trailerValid(std::span<const std::uint8_t> bytes, std::size_t at);

// "KMV V1.00" with the set's family tag as its third character and its firmware version as the
// last digits ("KMB V1.50" for a model code 1 set at firmware 0x0150); the start of every
// message about the buffer. A byte that would not print shows as "?".
std::string deviceSignature(const ParameterSet& set);

}  // namespace velkor::monitor
