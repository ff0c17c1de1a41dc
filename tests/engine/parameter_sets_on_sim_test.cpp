// Parameter sets read back: a backup file made by the upload job on a simulated controller
// decodes into the values the controller holds, and after one register changed at the
// controller's keys the comparison of file and controller names exactly that parameter.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backup/par_file.h"
#include "monitor/transfer_jobs.h"
#include "params/parameter_comparison.h"
#include "params/parameter_listing.h"
#include "params/set_file.h"
#include "sim/controller.h"
#include "support/engine_on_sim.h"

namespace velkor::params {
namespace {

namespace fs = std::filesystem;
using monitor::scenario::EngineOnSim;

// A register and the 16-bit value put into it at the controller's keys.
struct RegisterValue {
  int reg;
  int value;
};

// A listing caption and its expected text. " *" is appended when the listing marks its decimals
// unknown, as in "80 *".
struct Shown {
  const char* caption;
  const char* value;
};

// One model's scenario: registers set before the upload, the captions they must show in the backup
// file, then one register changed afterwards and the single difference expected.
struct Case {
  const char* name;
  int model;
  int firmware;
  std::vector<RegisterValue> atTheKeys;  // set before the backup
  std::vector<Shown> inTheFile;          // what the file then shows
  RegisterValue change;                  // set after the backup
  ParameterDifference difference;        // file first, controller second
};

// Negative values such as -12 and -45 are masked to 16 bits before the panel edit, e.g. -12
// becomes 0xFFF4.
const Case kCases[] = {
    {"Model0",
     0,
     0x0320,
     {{0x4710, 3}, {0x4701, 1500}, {0x4708, 333}, {0x470E, 17}, {0x4715, 3}, {0x4731, 4}},
     {{"Input Type", "J-Type2"},
      {"SV", "150.0"},
      {"Pb", "33.3"},
      {"I Offset", "17.0"},
      {"Alarm 1 Mode", "Down Limit"},
      {"Lock Status", "Not SV"},
      {"Com.Write", "Enable"}},
     {0x470A, 78},
     {"Td", "60", "78", 0x470A}},
    {"Model1",
     1,
     0x0150,
     {{0x4708, 80}, {0x4722, 6}, {0x471D, -12}, {0x471E, 11}, {0x4756, 3}, {0x470C, 333}},
     {{"Alarm 2 Up", "80 *"},
      {"Alarm 3 Mode", "Absolute Up Limit"},
      {"PV Offset", "- 1.2"},
      {"Lock Status", "Not SV"},
      {"PID Group", "3"},
      {"Pb", "33.3"}},
     {0x471C, 44},
     {"Ctrl. Period2", "20", "44", 0x471C}},
    {"Model2",
     2,
     0x0100,
     {{0x471A, 1}, {0x471F, 2}, {0x470C, 333}, {0x4701, 1500}},
     {{"Out1", "Cool"}, {"Out2", "Alarm"}, {"Pb", "33.3"}, {"SV", "150.0"}},
     {0x4714, 31},
     {"Hysterisis 2", "1.0", "3.1", 0x4714}},
    {"Model6",
     6,
     0x0250,
     {{0x1100, 1234}, {0x1103, 2}, {0x1120, 1}, {0x1121, -45}, {0x112E, 5000}},
     {{"PV gain", "1.234"},
      {"Out1 Inv.", "Off"},
      {"Out2 Inv.", "On"},
      {"SV Control", "Slope SV"},
      {"Remo. offset", "- 45"},
      {"Remote Hi", "5000 *"}},
     {0x1113, 30},
     {"Wait Time", "0", "30", 0x1113}},
};

// One instance per entry of kCases, named after its name field.
class ParameterSetsOnSim : public ::testing::TestWithParam<Case> {};

// Runs until the selected controller's block has been read again from the start.
bool readBlockAgain(EngineOnSim& e) {
  // Only polls recorded after the re-read request count.
  const std::size_t from = e.observed.polls.size();
  e.engine.readParametersAgain();
  // Done once a kind-15 poll has appeared since the request and a poll of kind 11 or less follows
  // it. A low kind seen before any kind 15 does not count.
  return e.runUntil([&] {
    bool started = false;
    for (std::size_t i = from; i < e.observed.polls.size(); ++i) {
      started = started || e.observed.polls[i].kind == 15;
      if (started && e.observed.polls[i].kind <= 11) return true;
    }
    return false;
  });
}

// Appends " *" to match expectations written that way. A caption with no row yields "(not
// listed)", so the mismatch shows plainly.
std::string valueOf(const ParameterListing& listing, const std::string& caption) {
  for (const ListedParameter& p : listing.rows) {
    if (p.caption == caption) return p.value + (p.decimalsUnknown ? " *" : "");
  }
  return "(not listed)";
}

TEST_P(ParameterSetsOnSim, AFileDecodesIntoTheControllersValuesAndADiffNamesTheOneChange) {
  const Case& c = GetParam();
  // Paced: replies take their time, so that a wait whose condition never comes ends.
  EngineOnSim e(EngineOnSim::Options{.pace = true});
  sim::Controller& controller = e.addDevice(1, c.model, {}, static_cast<std::uint16_t>(c.firmware));
  for (const RegisterValue& rv : c.atTheKeys) {
    // The mask turns a negative case value into its two's-complement register word.
    controller.frontPanelEdit(static_cast<std::uint16_t>(rv.reg),
                              static_cast<std::uint16_t>(rv.value & 0xFFFF));
  }
  e.connect({0});
  // The register block must be complete before the upload, because the comparison later lists
  // these words.
  ASSERT_TRUE(e.runUntil([&] { return e.state.SelectedRegisters.Complete; }));

  monitor::JobEnd end{};
  bool ended = false;
  ASSERT_TRUE(e.engine.raise(std::make_unique<monitor::UploadJob>(
      0, monitor::JobReport{{}, [&](monitor::JobEnd how, std::string_view) {
                              end = how;
                              ended = true;
                            }})));
  ASSERT_TRUE(e.runUntil([&] { return ended; }, 600'000));
  ASSERT_EQ(end, monitor::JobEnd::Finished);

  // The process id in the name keeps test processes running at the same time from sharing one temp
  // file.
  const fs::path file =
      fs::temp_directory_path() / ("velkor-sets-" + std::to_string(::getpid()) + ".par");
  // An empty string from writeParFile, and an empty problem from readSetFile, mean success. detail
  // is printed when reading fails.
  ASSERT_EQ(backup::writeParFile(file, e.state.Parameters), "");
  const SetFileRead read = readSetFile(file);
  // The file is removed before the read is checked, so a failed read still leaves nothing behind.
  fs::remove(file);
  ASSERT_EQ(read.problem, "") << read.detail;

  const ParameterListing listing = listingOfSet(read.set);
  EXPECT_EQ(listing.modelCode, c.model);
  EXPECT_EQ(listing.firmware, c.firmware);
  for (const Shown& s : c.inTheFile) EXPECT_EQ(valueOf(listing, s.caption), s.value) << s.caption;

  const monitor::Slot& slot = e.state.selected();
  const auto controllerListing = [&] {
    return listingOfWords(c.model, slot.FirmwareVersion, e.state.SelectedRegisters.words,
                          slot.DecimalCode);
  };
  // Both sides are listed with the slot's DecimalCode, so file and controller values are formatted
  // alike before they are compared.
  const ParameterListing fileShown = listingOfSet(read.set, slot.DecimalCode);
  ParameterComparison same = compareListings(fileShown, controllerListing(), "file", "controller");
  EXPECT_FALSE(same.differ);
  EXPECT_TRUE(same.differences.empty());

  // The change reaches only the simulated controller. SelectedRegisters keeps the old block until
  // it is read again.
  controller.frontPanelEdit(static_cast<std::uint16_t>(c.change.reg),
                            static_cast<std::uint16_t>(c.change.value));
  ASSERT_TRUE(readBlockAgain(e));
  const ParameterComparison changed =
      compareListings(fileShown, controllerListing(), "file", "controller");
  EXPECT_TRUE(changed.differ);
  // Exactly one difference. For Model0, Td reads "60" in the file and "78" on the controller, at
  // register 0x470A.
  ASSERT_EQ(changed.differences.size(), 1u);
  const ParameterDifference& d = changed.differences[0];
  EXPECT_EQ(d.caption, c.difference.caption);
  EXPECT_EQ(d.first, c.difference.first);
  EXPECT_EQ(d.second, c.difference.second);
  EXPECT_EQ(d.reg, c.difference.reg);
}

INSTANTIATE_TEST_SUITE_P(Models, ParameterSetsOnSim, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velkor::params
