/*
 * Maps rows of the ramp/soak program table to what they hold and checks numbers typed into its
 * edit box. The row layout follows from the shape's step count: row 1, then an SV and a time row
 * per step, then the loop-count row and the link row.
 */
#include "rampsoak/edit_rules.h"

#include <algorithm>

#include "comm/conversions.h"

namespace velkor::rampsoak {

namespace {

constexpr int kLowestSetValue = -10000;
constexpr int kHighestSetValue = 32767;

// Text without a digit ("", "-", spaces) would convert to 0: it is no number either.
bool hasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int loopCountRow(const ProgramShape& shape) {
  // With 8 steps the SV and time rows are 2..17, so loop counts sit on row 18, links on row 19,
  // and the table has 20 rows.
  return 2 + 2 * shape.steps;
}

int linkRow(const ProgramShape& shape) {
  return loopCountRow(shape) + 1;
}

int tableRows(const ProgramShape& shape) {
  return linkRow(shape) + 1;
}

int tableColumns(const ProgramShape& shape) {
  return shape.patterns + 1;
}

int stepOfRow(int row) {
  // Rows 2 and 3 are step 0, rows 4 and 5 step 1.
  return (row - 2) / 2;
}

RowKind rowKind(int row, const ProgramShape& shape) {
  if (row < 1 || row > linkRow(shape)) return RowKind::None;
  if (row == 1) return RowKind::LastStep;
  if (row == loopCountRow(shape)) return RowKind::LoopCount;
  if (row == linkRow(shape)) return RowKind::Link;
  return row % 2 == 0 ? RowKind::Sv : RowKind::Time;
}

std::optional<int> typedSetValue(std::string_view text) {
  const std::int32_t tenths = comm::decimalTextToScaled(text, 1);
  if (!hasDigit(text) || tenths < kLowestSetValue || tenths > kHighestSetValue) return std::nullopt;
  return tenths;
}

int typedLoopCount(std::string_view text, int oldCount) {
  const std::int32_t count = comm::decimalTextToScaled(text, 0);
  if (!hasDigit(text) || count < 0) return oldCount;
  return std::min(count, kMaxLoopCount);
}

}  // namespace velkor::rampsoak
