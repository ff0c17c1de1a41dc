#pragma once

#include <optional>
#include <vector>

#include "monitor/parameter_set.h"

namespace velkor::backup {

// How a register's word is kept in a parameter set.
enum class SetPart {
  Byte,        // one byte of the memory image
  Word,        // two bytes of the memory image, high byte first
  BitZero,     // bit 0 of one byte of the memory image
  SignedWord,  // model code 6: two bytes, low byte first, signed
};

// Where the word of one register sits in a set.
struct SetPlace {
  int reg = 0;
  int offset = 0;
  SetPart part = SetPart::Byte;
};

// Every register a set of this model code and firmware holds, in the order a download writes
// them. A model code 0, 1 or 2 set is the controller's memory image, whose layout the download
// steps give; a model code 6 set is its registers 0x1001.., then 0x1100.., one word each. The
// registers written from a computed value (the function flags, 0x1017) are not among them.
std::vector<SetPlace> setPlaces(int modelCode, int firmware);

// The register's place in such a set; empty when the set does not hold it.
std::optional<SetPlace> setPlaceOf(int modelCode, int firmware, int reg);

// The register's word as the set holds it (0..65535, negative model code 6 words as read).
int wordAt(const monitor::ParameterSet& set, const SetPlace& place);

// Model code 6: the register word k of a set came from.
int model6RegisterOfWord(int k);

}  // namespace velkor::backup
