#pragma once

#include <string>

namespace velkor::params {

// Item of LockStatus/LockStatusX for a lock word (model codes 0, 1, 6) or, for model code 2,
// for the security level. A result outside 0..2 leaves the list without a selection.
int lockStateIndex(int modelCode, int word, int securityLevel);

// Item of RunStop/RunStopX: the run state itself, except that 4 also shows "Stop".
int runStateIndex(int runState);

// Model code 0: one decimal for the second and third variant of a sensor, else whole units.
int modelZeroDecimalCode(int inputType);

// Model codes 1, 2 and 6: no decimals with unit "F" or "C" means tenths shown as whole units.
int decimalCodeForUnit(int decimals, int unit);

// "F/W Version " with the major number in decimal and the minor as two upper-case hex digits.
std::string firmwareVersionText(int firmwareVersion);

// The register word of a signed 16-bit field as an int (0xFFCE is -50).
int signedWord(int word);

}  // namespace velkor::params
