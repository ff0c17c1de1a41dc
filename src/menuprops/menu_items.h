#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "monitor/menu_jobs.h"

namespace velkor::menuprops {

inline constexpr int kItemCount = monitor::kMenuItemCount;
inline constexpr int kGroupCount = 3;

// A group of menu items: the grid rows 1..itemCount hold items first..first + itemCount - 1,
// whose codes are 100 x number + row.
struct MenuGroup {
  int number;
  int firstIndex;
  int itemCount;
};
inline constexpr std::array<MenuGroup, kGroupCount> kGroups{{{1, 0, 26}, {2, 26, 35}, {3, 61, 32}}};

// The menu names as the front panel shows them, by item index.
std::string_view itemName(int index);
// The controller's code of an item index: 101..126, 201..235, 301..332.
int itemCode(int index);
// The item index of a code; nothing for a code no item has.
std::optional<int> itemIndexOfCode(int code);
const MenuGroup& groupOf(int index);

// The code typed in MenuNumber: a decimal number of at most three digits that names an item.
std::optional<int> menuNumberCode(std::string_view text);

// The texts of a level (0..2) and of a hide attribute (0, 1); empty for any other value.
inline constexpr std::array<std::string_view, monitor::kMenuLevelCount> kLevelTexts{
    "Operation", "Regulation", "Initial setting"};
inline constexpr std::array<std::string_view, monitor::kMenuHideCount> kHideTexts{"Hide", "Show"};
std::string_view levelText(int level);
std::string_view hideText(int hide);

// The level and hide attribute of every item, by item index.
struct MenuTable {
  monitor::MenuColumn levels{};
  monitor::MenuColumn hides{};

  bool operator==(const MenuTable&) const = default;
};

}  // namespace velkor::menuprops
