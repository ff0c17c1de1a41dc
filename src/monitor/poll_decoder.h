#pragma once

#include <span>

#include "monitor/monitor_state.h"

namespace velkor::monitor {

// The words of one accepted poll reply.
using Words = std::span<const int>;

// Decodes one poll reply of a kind into the slot record (and, for the selected controller, the
// parameter block), once for every screen. Sets what the engine schedules by: FirmwareVersion,
// ProgramRunning, the security level of model code 2, and RefreshParameters when the selected
// controller was changed at its keys. Returns false, storing nothing, when the reply carries
// fewer words than its request asked for.
bool decodePollReply(MonitorState& state, int slot, Kind kind, Words words);

// The number of words a reply of this kind must carry for the slot's controller; 0 when the
// kind sends nothing to it.
int expectedWords(const MonitorState& state, int slot, Kind kind);

// The register word of a signed 16-bit field as an int (0xFFCE is -50).
int signedWord(int word);

// Model code 0: one decimal for the second and third variant of a sensor, else whole units.
int modelZeroDecimalCode(int inputType);

// Model codes 1, 2 and 6: no decimals with unit "F" or "C" means tenths shown as whole units.
int decimalCodeForUnit(int decimals, int unit);

// Item of LockStatus/LockStatusX for a lock word (model codes 0, 1, 6) or, for model code 2,
// for the security level. A result outside 0..2 leaves the list without a selection.
int lockStateIndex(int modelCode, int word, int securityLevel);

}  // namespace velkor::monitor
