/*
 * Lays a MenuTable out as the text cells of a grid and maps clicked cells back to items. Row 0
 * holds the header and column 0 holds two-digit row numbers. Group g takes the three columns
 * starting at 1 + 3(g-1), with each item on the row of its position in the group. gridCells fills
 * a flat row-major vector, while nameCellOf and editableItemAt use the same column arithmetic, so
 * the three must change together.
 */
#include "menuprops/menu_grid.h"

#include <cstdio>

namespace velkor::menuprops {

namespace {

constexpr std::array<std::string_view, kGridColumns> kHeader{
    "", "P1", "Level", "Hide/Show", "P2", "Level", "Hide/Show", "P3", "Level", "Hide/Show"};
constexpr int kColumnsPerGroup = 3;
// The last row per group that the edit box accepts: all 26 rows of group 1, but fewer than the 35
// and 32 items of groups 2 and 3.
constexpr std::array<int, kGroupCount> kEditableRows{26, 33, 31};

// Group 1 starts at column 1, group 2 at column 4, group 3 at column 7.
int nameColumnOf(int group) {
  return 1 + kColumnsPerGroup * (group - 1);
}

}  // namespace

GridCell nameCellOf(int index) {
  const MenuGroup& group = groupOf(index);
  // For example, index 30 lies in group 2 (first index 26), so it sits at row 30-26+1 = 5, column
  // 4.
  return {index - group.firstIndex + 1, nameColumnOf(group.number)};
}

std::vector<std::string> gridCells(const MenuTable& table, const ShownRows& shown) {
  // The grid has 36 × 10 = 360 cells, all empty at first. Rows below the end of a shorter group
  // keep their empty cells.
  std::vector<std::string> cells(kGridRows * kGridColumns);
  auto cell = [&cells](int row, int column) -> std::string& {
    // Row-major: cell (row, column) is element row*10 + column.
    return cells[static_cast<std::size_t>(row * kGridColumns + column)];
  };
  for (int column = 0; column < kGridColumns; ++column) {
    cell(0, column) = kHeader[static_cast<std::size_t>(column)];
  }
  for (int row = 1; row < kGridRows; ++row) {
    // Four bytes hold two digits and the terminator; rows 1..35 print as "01".."35".
    char number[4];
    std::snprintf(number, sizeof number, "%02d", row);
    cell(row, 0) = number;
  }
  for (int index = 0; index < kItemCount; ++index) {
    const auto at = static_cast<std::size_t>(index);
    const GridCell name = nameCellOf(index);
    // Names are always written, but level and hide texts only for rows marked shown, so unread
    // items appear with blank values.
    cell(name.row, name.column) = itemName(index);
    if (!shown[at]) continue;
    cell(name.row, name.column + 1) = levelText(table.levels[at]);
    cell(name.row, name.column + 2) = hideText(table.hides[at]);
  }
  return cells;
}

std::optional<int> editableItemAt(int row, int column) {
  if (row < 1 || row >= kGridRows || column < 1 || column >= kGridColumns) return std::nullopt;
  // Columns 1-3 give group 1, 4-6 give group 2 and 7-9 give group 3, so a click on any of an
  // item's three cells selects it.
  const int group = (column - 1) / kColumnsPerGroup + 1;
  if (row > kEditableRows[static_cast<std::size_t>(group - 1)]) return std::nullopt;
  // For example, row 5, column 6 gives group 2; 5 is not past 33, so the item is index 26 + 5 - 1
  // = 30.
  return kGroups[static_cast<std::size_t>(group - 1)].firstIndex + row - 1;
}

}  // namespace velkor::menuprops
