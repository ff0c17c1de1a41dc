#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "menuprops/menu_items.h"

namespace velkor::menuprops {

// The grid MenuTable: a header row and a row-number column, then per group three columns (name,
// level, hide) over rows 1..35.
inline constexpr int kGridRows = 36;
inline constexpr int kGridColumns = 10;

// Which rows show their level and hide texts (before a read or a file, none do).
using ShownRows = std::array<bool, kItemCount>;

struct GridCell {
  int row;
  int column;
};
// The cell of an item's name; its level and hide cells follow it to the right.
GridCell nameCellOf(int index);

// Every cell's text, row by row, as the grid shows the table. A value no controller has shows as
// an empty cell.
std::vector<std::string> gridCells(const MenuTable& table, const ShownRows& shown);

// The item the edit box takes for a click on a cell; nothing for the header row and column, and
// for rows beyond 26, 33 and 31 of groups 1, 2 and 3 (the last two rows of group 2 and the last
// of group 3 are left to the single menu box).
std::optional<int> editableItemAt(int row, int column);

}  // namespace velkor::menuprops
