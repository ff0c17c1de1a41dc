// Menu setting files (.m$s) as the menu property editor reads them: the file, the same bytes
// without a file, the grid's texts of a table that loads, and a save that reads back the same.
//
// Input: the file's bytes.
#include <string>

#include "fuzz_check.h"
#include "menuprops/menu_file.h"
#include "menuprops/menu_grid.h"
#include "temp_file.h"

namespace {

using namespace velkor;
using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const std::filesystem::path path = fuzz::scratch().write("menu.m$s", input);
  const menuprops::MenuFileRead read = menuprops::readMenuFile(path);
  const auto table = menuprops::menuTableOfBytes(input);
  check(table.has_value() == (read.problem == menuprops::MenuFileProblem::None),
        "a file loads exactly when its bytes do");
  if (!table) return 0;
  check(read.table == *table, "the file gives the table of its bytes");

  const auto bytes = menuprops::menuFileBytes(*table);
  check(std::equal(bytes.begin(), bytes.end(), input.begin(), input.end()),
        "a table's bytes are the file it came from");
  menuprops::ShownRows shown;
  shown.fill(true);
  const auto cells = menuprops::gridCells(*table, shown);
  check(cells.size() == static_cast<std::size_t>(menuprops::kGridRows * menuprops::kGridColumns),
        "every cell of the grid");

  const std::filesystem::path copy = fuzz::scratch().path() / "copy.m$s";
  check(menuprops::writeMenuFile(copy, *table).empty(), "a loaded table saves");
  const menuprops::MenuFileRead again = menuprops::readMenuFile(copy);
  check(again.problem == menuprops::MenuFileProblem::None && again.table == *table,
        "a saved table reads back the same");
  return 0;
}
