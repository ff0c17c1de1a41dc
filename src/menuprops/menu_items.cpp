/*
 * Holds the item names, maps between item index, group and controller code, and turns level and
 * hide values into display texts. Item indexes run through the groups of kGroups in order: 0..25,
 * 26..60 and 61..92. A code is 100 × group number + row in group, and both directions of lookup
 * walk kGroups from the first group. menuNumberCode turns typed text into a code only when
 * itemIndexOfCode knows that code.
 */
#include "menuprops/menu_items.h"

namespace velkor::menuprops {

namespace {

// Rows 16..18 of group 3 carry the names of rows 19..21 as the controller's menus list them.
constexpr std::array<std::string_view, kItemCount> kNames{
    // Group 1
    "PVSV", "R-S", "PTRN", "STEP", "SP", "LOCK", "AL1H", "AL1L", "AL2H", "AL2L", "AL3H", "AL3L",
    "A1HP", "A1LP", "A2HP", "A2LP", "A3HP", "A3LP", "OUT1", "OUT2", "O1MA", "O1MI", "O2MA", "O2MI",
    "CT1", "CT2",
    // Group 2
    "AT", "ST", "PID", "SVx", "Px", "Ix", "Dx", "Iofx", "PDOF", "FZ-R", "FZDB", "O1-S", "O2-S",
    "O1-H/C", "O2-H/C", "COEF", "DEAD", "PV-F", "PV-R", "PVOF", "PVGA", "SVSL", "A1MA", "A1MI",
    "A2MA", "A2MI", "RTMA", "RTMI", "RM-G", "RM-F", "RM-L", "RM-H", "EVT1", "EVT2", "EVT3",
    // Group 3
    "INPT", "TPUN", "TP-H", "TP-L", "CTRL", "CTRS", "WTSV", "W-TM", "SLOP", "PATN", "TUNE", "S-HC",
    "ALA1", "AL1O", "AL1D", "ALA3", "AL3O", "AL3D", "ALA3", "AL3O", "AL3D", "PVC", "OTIN", "RMTP",
    "EXEC", "COSH", "C-SL", "C-NO", "BPS", "LEN", "STOP", "PRTY"};

}  // namespace

std::string_view itemName(int index) {
  // An index outside the table gives an empty name instead of reading past kNames.
  if (index < 0 || index >= kItemCount) return {};
  return kNames[static_cast<std::size_t>(index)];
}

int itemCode(int index) {
  return monitor::menuItemCode(index);
}

// Returns the first group whose end lies beyond index. For example, 25 gives group 1 and 26 gives
// group 2, because 26 is not below 0 + 26. Negative indexes land in group 1, and indexes past the
// last item fall back to group 3.
const MenuGroup& groupOf(int index) {
  for (const MenuGroup& group : kGroups) {
    if (index < group.firstIndex + group.itemCount) return group;
  }
  return kGroups.back();
}

std::optional<int> itemIndexOfCode(int code) {
  for (const MenuGroup& group : kGroups) {
    // For example, code 205 yields row 105 for group 1 (too high), then row 5 for group 2, so
    // index 26 + 4 = 30. Code 127 gives row 27 in group 1, which is past 26, and negative rows in
    // groups 2 and 3, so it yields nothing.
    const int row = code - 100 * group.number;
    if (row >= 1 && row <= group.itemCount) return group.firstIndex + row - 1;
  }
  return std::nullopt;
}

std::optional<int> menuNumberCode(std::string_view text) {
  // The three-digit limit keeps the value at most 999, so the sum cannot overflow. Any sign, space
  // or other non-digit rejects the text, and digits naming no item (such as "099") are rejected
  // below.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int code = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    code = 10 * code + (c - '0');
  }
  if (!itemIndexOfCode(code)) return std::nullopt;
  return code;
}

std::string_view levelText(int level) {
  // Range is checked before indexing, so any value outside 0..2 gives an empty text.
  return monitor::isMenuLevel(level) ? kLevelTexts[static_cast<std::size_t>(level)]
                                     : std::string_view{};
}

std::string_view hideText(int hide) {
  return monitor::isMenuHide(hide) ? kHideTexts[static_cast<std::size_t>(hide)]
                                   : std::string_view{};
}

}  // namespace velkor::menuprops
