// Parameter backup files (.par) as the backup reads them: for either set size, then, for a set
// that loads, what is done with it: its signature, the download checks and the download steps of
// every model code, a save that reads back byte for byte; and the file read on its own, as
// velkor-cli par and the compare window read it, listed in every form and compared with itself.
//
// Input: the file's bytes.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "backup/download_steps.h"
#include "backup/par_file.h"
#include "backup/transfer_rules.h"
#include "fuzz_check.h"
#include "params/listing_format.h"
#include "params/parameter_comparison.h"
#include "params/parameter_listing.h"
#include "params/set_file.h"
#include "support/scripted_dialogs.h"
#include "temp_file.h"

namespace {

using namespace velkor;
using fuzz::check;

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void useSet(const monitor::ParameterSet& set, std::span<const std::uint8_t> input) {
  check(!monitor::deviceSignature(set).empty(), "a signature");
  for (int k = 0; k < set.model6Words(); ++k) (void)set.word(k);

  for (const int model : {0, 1, 2, 6}) {
    for (const int firmware : {0x0100, 0x0250}) {
      for (const int option : {0, 2}) {
        const auto steps = backup::downloadSteps(set, {model, firmware, option});
        check(steps.size() <= static_cast<std::size_t>(2 * monitor::kParameterBufferSize),
              "a download of bounded length");
      }
    }
    // The checks before a download, to a selected controller of this model.
    monitor::MonitorState state;
    monitor::ResetMonitor(state);
    monitor::Slot& slot = state.Slots[0];
    slot.Connected = true;
    slot.FamilyTag = 65 + model;
    slot.FirmwareVersion = 0x0250;
    slot.ComWriteEnabled = 1;
    state.ConnectedCount = 1;
    state.SelectedSlot = 0;
    state.Parameters = set;
    testing::ScriptedDialogs dialogs;
    for (const bool all : {false, true}) (void)backup::confirmDownload(state, all, dialogs);
  }

  const std::filesystem::path copy = fuzz::scratch().path() / "copy.par";
  check(backup::writeParFile(copy, set).empty(), "a loaded set saves");
  const std::vector<std::uint8_t> saved = fileBytes(copy);
  check(std::equal(saved.begin(), saved.end(), input.begin(), input.end()),
        "a loaded set saves as the file it came from");
}

}  // namespace

void listSet(const std::filesystem::path& path) {
  const params::SetFileRead read = params::readSetFile(path);
  if (!read.problem.empty()) return;
  for (const std::optional<int> decimals : {std::optional<int>{}, std::optional<int>{255}}) {
    const params::ParameterListing listing = params::listingOfSet(read.set, decimals);
    check(!listing.rows.empty(), "a set that loads lists its parameters");
    for (const auto format :
         {params::ListingFormat::Text, params::ListingFormat::Csv, params::ListingFormat::Json}) {
      check(!params::formatListing(listing, format).empty(), "a listing in every form");
    }
  }
  check(!params::compareSets(read.set, read.set, "a", "b").differ, "a set equals itself");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const std::filesystem::path path = fuzz::scratch().write("backup.par", input);
  listSet(path);
  for (const int dataSize : {monitor::kSmallSetData, monitor::kLargeSetData}) {
    const backup::ParFileRead read = backup::readParFile(path, dataSize);
    const bool fits = size == static_cast<std::size_t>(dataSize + monitor::kTrailerSize);
    check(fits || read.problem == backup::ParFileProblem::WrongLength,
          "a file of another length is refused for its length");
    if (read.problem != backup::ParFileProblem::None) continue;
    check(read.set.dataSize == dataSize, "the set has the size asked for");
    useSet(read.set, input);
  }
  return 0;
}
