#pragma once

#include <optional>
#include <string_view>

#include "rampsoak/program.h"

namespace velkor::rampsoak {

// What a row of the program table holds: row 0 and column 0 are headers, row 1 the last steps,
// then SV and time of each step in turn, the loop counts and the links.
enum class RowKind { None, LastStep, Sv, Time, LoopCount, Link };
RowKind rowKind(int row, const ProgramShape& shape);
int loopCountRow(const ProgramShape& shape);
int linkRow(const ProgramShape& shape);
int tableRows(const ProgramShape& shape);
int tableColumns(const ProgramShape& shape);
// The step of an SV or time row.
int stepOfRow(int row);

// An SV typed into the edit box, in tenths: nothing for text that is not a number and for a
// value below -1000.0 or above what the register holds (3276.7).
std::optional<int> typedSetValue(std::string_view text);
// A loop count typed into the edit box: more than 99 is 99; text that is not a number or a
// negative number keeps the old count.
int typedLoopCount(std::string_view text, int oldCount);

inline constexpr int kMaxLoopCount = 99;
inline constexpr int kMaxHour = 15;  // the longest step is 15 hours 0 minutes

}  // namespace velkor::rampsoak
