/*
 * Builds the comparison window's table between the selected controller's last read parameters and
 * a backup file the user picks. compareWithFile first checks that the read is current, then asks
 * for a file and reads it with readSetFile. It turns both sides into listings and passes them to
 * compareListings, and each difference becomes one row. Every refusal is reported through dialogs
 * and returns no table.
 */
#include "params/file_comparison.h"

#include <filesystem>

#include "backup/par_file.h"
#include "params/parameter_comparison.h"
#include "params/parameter_listing.h"
#include "params/set_file.h"

namespace velkor::params {

std::optional<ComparisonTable> compareWithFile(const monitor::MonitorState& state,
                                               comm::Dialogs& dialogs) {
  const monitor::Slot& slot = state.selected();
  const monitor::ReadRegisters& read = state.SelectedRegisters;
  // The read counts only when it is complete, was taken from the selected slot and was taken under
  // the slot's present model code. A block left from another controller, or from before a model
  // change, is therefore not compared.
  const bool readNow = state.hasSelection() && slot.Connected && !slot.lockedModel2() &&
                       read.Complete && read.slot == state.SelectedSlot &&
                       read.modelCode == slot.modelCode();
  if (!readNow) {
    dialogs.inform(kNothingReadYet);
    return std::nullopt;
  }
  const std::optional<std::string> path = dialogs.chooseOpenFile(backup::kParFileFilter);
  if (!path) return std::nullopt;
  const SetFileRead file = readSetFile(*path);
  if (!file.problem.empty()) {
    dialogs.inform(file.problem, file.caption);
    return std::nullopt;
  }
  const ParameterListing controller =
      listingOfWords(slot.modelCode(), slot.FirmwareVersion, read.words, slot.DecimalCode);
  // Readings of a file that keeps no decimal point are shown with the controller's.
  const ParameterListing fromFile = listingOfSet(file.set, slot.DecimalCode);
  const ParameterComparison comparison =
      compareListings(controller, fromFile, "controller", "file");

  ComparisonTable table;
  const std::string name = std::filesystem::path(*path).filename().string();
  table.title = "Compare with file: " + name;
  table.headers = {"Parameter", "Controller", "File"};
  for (const ParameterDifference& d : comparison.differences) {
    table.rows.push_back({d.caption, d.first, d.second});
  }
  table.notes = comparison.notes;
  // differ can be true with no difference rows, so the two empty-row summaries keep those cases
  // apart.
  if (comparison.differences.empty()) {
    table.summary = comparison.differ ? "No parameter they share differs"
                                      : "The controller holds the file's parameters";
  } else {
    table.summary =
        std::to_string(comparison.differences.size()) +
        (comparison.differences.size() == 1 ? " parameter differs" : " parameters differ");
  }
  return table;
}

}  // namespace velkor::params
