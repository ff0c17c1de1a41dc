// The parameter catalogue against the panel it describes: every control the panel shows for a
// parameter has one entry, and an entry shows a register word as the panel does. Then the rules
// of showing a word, the places in a backup file, and the comparison of two listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backup/set_places.h"
#include "monitor/poll_decoder.h"
#include "params/listing_format.h"
#include "params/param_editor.h"
#include "params/parameter_catalogue.h"
#include "params/parameter_comparison.h"
#include "params/parameter_listing.h"
#include "params/write_table.h"
#include "support/engine_on_sim.h"

namespace velkor::params {
namespace {

using monitor::scenario::EngineOnSim;

// The window's part: the editor hears every reply and arranges the panel for the selection.
class EditorFeed : public monitor::MonitorObserver {
 public:
  EditorFeed(ParamEditor& editor, const monitor::MonitorState& state)
      : m_editor(editor), m_state(state) {}
  void pollReply(int slot, monitor::Kind kind, std::span<const int> words) override {
    m_editor.pollReply(slot, kind, words);
  }
  void slotIdentified(int slot) override {
    if (slot == m_state.SelectedSlot) m_editor.arrange();
  }
  void panelFromStatus() override { m_editor.panelFromStatus(); }

 private:
  ParamEditor& m_editor;
  const monitor::MonitorState& m_state;
};

// One simulated controller of a model code, its whole block read and shown on the panel.
class PanelOnSimLine : public EngineOnSim {
 public:
  explicit PanelOnSimLine(int model)
      : EngineOnSim(Options{.pace = true}, &m_feed), editor(state), m_feed(editor, state) {
    editor.setEngine(&engine);
    addDevice(1, model);
  }
  // Then in factory mode, so that the factory settings are read and shown too: until a block
  // read has started and ended after it.
  bool connectAndReadAll() {
    connect({0});
    if (!runUntil([this] { return state.SelectedRegisters.Complete; })) return false;
    engine.setFactoryMode(true);
    for (int cycle = 0; cycle < 2; ++cycle) {
      state.SelectedRegisters.blockSeen = false;
      state.SelectedRegisters.Complete = false;
      engine.readParametersAgain();
      if (!runUntil([this] { return state.SelectedRegisters.Complete; })) return false;
    }
    return true;
  }

  ParamEditor editor;

 private:
  EditorFeed m_feed;
};

// The value controls of the boxes that share a place or may be hidden: a control shows only
// while its box is visible and in front.
const std::map<std::string, std::vector<std::string>> kBoxes = {
    {"CtrlBox", {"CtrlSet", "RunStop", "HeatCool", "Out1Sel", "Out2Sel", "LockStatus"}},
    {"CtrlXBox",
     {"CtrlPVSetX", "RunStopX", "HeatCoolX", "ComWriteX", "LockStatusX", "CtrlSVSetX", "TuneModeX",
      "StartPatternX", "StartStepX", "RemoteTypeX"}},
    {"AlmBox",
     {"ALM1Mode", "UpLimit1", "DnLimit1", "ALM2Mode", "UpLimit2", "DnLimit2", "ALM3Mode",
      "UpLimit3", "DnLimit3", "SALMode"}},
    {"AlmXBox",
     {"ALMX1Mode",   "ALMX1SbyPL", "ALMX1PeakPL", "ALMX1InvPL", "ALMX1HoldPL", "UpLimitX1",
      "DnLimitX1",   "DLSetX1",    "ALMX2Mode",   "ALMX2SbyPL", "ALMX2PeakPL", "ALMX2InvPL",
      "ALMX2HoldPL", "UpLimitX2",  "DnLimitX2",   "DLSetX2",    "ALMX3Mode",   "ALMX3SbyPL",
      "ALMX3PeakPL", "ALMX3InvPL", "ALMX3HoldPL", "UpLimitX3",  "DnLimitX3",   "DLSetX3"}},
    {"AddFuncPL", {"PVFilter",   "PVFilterRange", "Out1LimitH", "Out1LimitL", "Out2LimitH",
                   "Out2LimitL", "Exec8PL",       "Exec9PL",    "Exec10PL",   "Exec11PL",
                   "Exec12PL",   "RemoteOfs",     "RemoteGain", "Evt1MX",     "Evt2MX",
                   "Evt3MX",     "CT1MX",         "CT2MX",      "Out1InvPL",  "Out2InvPL"}},
    {"PIDGroupBox", {"PIDGroup"}},
};

bool shownOnPanel(const PanelModel& panel, const std::string& name) {
  if (!panel.visible(name) || !panel.at(name).front.valueOr(true)) return false;
  for (const auto& [box, members] : kBoxes) {
    if (std::find(members.begin(), members.end(), name) == members.end()) continue;
    if (!panel.visible(box) || !panel.at(box).front.valueOr(true)) return false;
  }
  return true;
}

bool isValueControl(std::string_view name) {
  return editRow(name) || listRow(name) || toggleRow(name);
}

// What the panel shows in a control: its text, its list's item, or a toggle's colour.
std::string panelText(const PanelModel& panel, const std::string& name) {
  if (toggleRow(name)) return panel.at(name).colour == screen::Colour::Purple ? "On" : "Off";
  if (listRow(name)) {
    const auto items = panel.items(name);
    const int index = panel.itemIndex(name);
    return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : "";
  }
  return panel.text(name);
}

TEST(ParameterCatalogue, EveryControlThePanelShowsHasOneEntryThatShowsItsValue) {
  struct Case {
    int model;
    std::size_t entries;  // counted by hand from the panel's boxes
  };
  for (const Case c : {Case{0, 32}, Case{1, 45}, Case{2, 39}, Case{6, 99}}) {
    SCOPED_TRACE("model code " + std::to_string(c.model));
    PanelOnSimLine rig(c.model);
    ASSERT_TRUE(rig.connectAndReadAll());
    const PanelModel& panel = rig.editor.panel();
    const auto catalogue = parameterCatalogue(c.model, rig.state.selected().FirmwareVersion);
    EXPECT_EQ(catalogue.size(), c.entries);

    std::map<std::string, int> entriesOf;
    std::set<std::string> captions;
    for (const CatalogueEntry& e : catalogue) {
      EXPECT_TRUE(captions.insert(std::string(e.caption)).second) << e.caption << " twice";
      for (std::string_view control : e.controls) {
        EXPECT_TRUE(panel.has(control)) << control << " is not on the panel";
        ++entriesOf[std::string(control)];
      }
    }
    const auto live = liveControls();
    for (const auto& [name, state] : panel.controls()) {
      if (!isValueControl(name) || !shownOnPanel(panel, name)) continue;
      if (std::find(live.begin(), live.end(), name) != live.end()) continue;
      // Model code 2's decimal list is the user's display choice.
      if (c.model == 2 && name == "Pointer") continue;
      EXPECT_EQ(entriesOf[name], 1) << name;
    }

    const monitor::Slot& slot = rig.state.selected();
    const ShowContext context{c.model, slot.DecimalCode};
    const auto& words = rig.state.SelectedRegisters.words;
    for (const CatalogueEntry& e : catalogue) {
      ASSERT_TRUE(words.count(e.reg)) << e.caption << ": register not read";
      for (std::string_view control : e.controls) {
        const std::string name(control);
        if (!shownOnPanel(panel, name)) continue;
        EXPECT_EQ(shownValue(e, words.at(e.reg), context), panelText(panel, name)) << name;
      }
    }
  }
}

TEST(ReadRegisters, TheSelectedControllersWordsStartAnewWithAnotherSlotOrIdentification) {
  monitor::MonitorState state;
  for (int slot : {0, 1}) {
    state.Slots[slot].Connected = true;
    state.Slots[slot].FamilyTag = 'B';
  }
  const std::vector<int> words(8, 7);
  const auto reply = [&](int slot, int kind) {
    monitor::decodePollReply(state, slot, static_cast<monitor::Kind>(kind), words);
  };
  reply(0, 18);  // 0x4708.. of the selected controller
  reply(1, 17);  // another slot's block words are not kept
  EXPECT_EQ(state.SelectedRegisters.words.count(0x4708), 1u);
  EXPECT_EQ(state.SelectedRegisters.words.count(0x4718), 0u);
  EXPECT_FALSE(state.SelectedRegisters.Complete);
  reply(0, 2);
  EXPECT_TRUE(state.SelectedRegisters.Complete);

  reply(0, 1);  // identified again: perhaps another controller at the address
  EXPECT_EQ(state.SelectedRegisters.words.count(0x4708), 0u);
  EXPECT_FALSE(state.SelectedRegisters.Complete);

  reply(0, 18);
  state.SelectedSlot = 1;
  reply(1, 17);
  EXPECT_EQ(state.SelectedRegisters.slot, 1);
  EXPECT_EQ(state.SelectedRegisters.words.count(0x4708), 0u);
  EXPECT_EQ(state.SelectedRegisters.words.count(0x4718), 1u);
}

TEST(ParameterCatalogue, UnknownModelCodeHasNoEntries) {
  EXPECT_TRUE(parameterCatalogue(3, 0x100).empty());
  EXPECT_TRUE(parameterCatalogue(-1, 0x100).empty());
}

const CatalogueEntry& entry(int model, std::string_view caption, int firmware = 0x100) {
  static std::vector<CatalogueEntry> kept;
  kept = parameterCatalogue(model, firmware);
  const auto it = std::find_if(kept.begin(), kept.end(),
                               [&](const CatalogueEntry& e) { return e.caption == caption; });
  if (it == kept.end()) throw std::runtime_error("no entry " + std::string(caption));
  return *it;
}

TEST(ParameterCatalogue, AWordIsShownAsThePanelShowsIt) {
  struct Case {
    int model;
    const char* caption;
    int word;
    std::optional<int> decimals;
    const char* shown;
  };
  const Case cases[] = {
      {1, "SV", 1234, 1, "123.4"},
      {1, "SV", 1234, 255, "123"},  // tenths shown whole
      {1, "SV", 0xFFCE, 1, "- 5.0"},
      {1, "SV", 1234, std::nullopt, "1234"},  // decimal point unknown: whole units
      {0, "PD Offset", 5, 255, "5.0"},        // kept whole, shown with one decimal
      {0, "I Offset", 0xFFFE, 255, "- 2.0"},
      {1, "P Coefficient", 150, 1, "1.50"},
      {6, "PV gain", 1234, 1, "1.234"},
      {1, "Run/Stop", 4, 1, "Stop"},
      {1, "Run/Stop", 1, 1, "Run"},
      {1, "Lock Status", 11, 1, "Not SV"},
      {1, "Lock Status", 1, 1, "Lock All"},
      {2, "Lock Status", 0x08, 1, "Lock All"},  // security level 1
      {2, "Lock Status", 0x20, 1, "Not SV"},    // security level 4
      {2, "Lock Status", 0x40, 1, "Normal"},    // security level 8
      {6, "CT2 type", 7, 1, "100A"},
      {6, "SV slope unit", 0x0200, 1, "/sec"},
      {6, "Prog. Sec.", 0x0200, 1, "On"},
      {6, "Retr. Inv.", 0x0200, 1, "Off"},
      {6, "Input Type", 19, 1, "0~50mV"},
      {6, "Input Type", 20, 1, ""},  // beyond the list: no selection
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownValue(entry(c.model, c.caption), c.word, {c.model, c.decimals}), c.shown)
        << c.model << " " << c.caption << " " << c.word;
  }
}

TEST(SetPlaces, RegistersSitWhereTheDownloadTakesThem) {
  struct Case {
    int model;
    int firmware;
    int reg;
    std::optional<backup::SetPlace> place;
  };
  using P = backup::SetPart;
  const Case cases[] = {
      {0, 0x0320, 0x4710, backup::SetPlace{0x4710, 0x0C, P::Byte}},
      {0, 0x0320, 0x4731, backup::SetPlace{0x4731, 0x0B, P::Byte}},
      {0, 0x0210, 0x4731, std::nullopt},  // only firmware 3 sets carry the lock
      {0, 0x0320, 0x471A, backup::SetPlace{0x471A, 0x0A, P::BitZero}},
      {0, 0x0320, 0x4717, std::nullopt},
      {1, 0x0140, 0x471D, backup::SetPlace{0x471D, 0x32, P::Byte}},
      {1, 0x0150, 0x471D, backup::SetPlace{0x471D, 0x38, P::Word}},
      {1, 0x0150, 0x4756, backup::SetPlace{0x4756, 0xB3, P::Byte}},
      {2, 0x0100, 0x4702, backup::SetPlace{0x4702, 0x64, P::Word}},
      {6, 0x0240, 0x1001, backup::SetPlace{0x1001, 0, P::SignedWord}},
      {6, 0x0240, 0x1100, backup::SetPlace{0x1100, 120, P::SignedWord}},
      {6, 0x0240, 0x1130, std::nullopt},  // PID sets only from firmware 2.50
      {6, 0x0250, 0x114D, backup::SetPlace{0x114D, 274, P::SignedWord}},
      {6, 0x0250, 0x4701, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto place = backup::setPlaceOf(c.model, c.firmware, c.reg);
    ASSERT_EQ(place.has_value(), c.place.has_value()) << c.model << std::hex << " 0x" << c.reg;
    if (!place) continue;
    EXPECT_EQ(place->offset, c.place->offset) << std::hex << c.reg;
    EXPECT_EQ(place->part, c.place->part) << std::hex << c.reg;
  }
}

monitor::ParameterSet setOf(int familyTag, int firmware, int dataSize) {
  monitor::ParameterSet set;
  set.dataSize = dataSize;
  monitor::writeTrailer(set.bytes, static_cast<std::size_t>(dataSize), familyTag, firmware);
  return set;
}

TEST(ParameterSets, ASetIsReadOnlyWhenItsTrailerAndSizeAgree) {
  EXPECT_EQ(modelCodeOfSet(setOf('B', 0x150, 256)), 1);
  EXPECT_EQ(modelCodeOfSet(setOf('G', 0x250, 296)), 6);
  EXPECT_EQ(modelCodeOfSet(setOf('G', 0x240, 256)), 6);
  EXPECT_EQ(modelCodeOfSet(setOf('G', 0x250, 256)), std::nullopt);  // too short for 2.50
  EXPECT_EQ(modelCodeOfSet(setOf('B', 0x150, 296)), std::nullopt);  // only model code 6 is long
  EXPECT_EQ(modelCodeOfSet(setOf('E', 0x100, 256)), std::nullopt);  // model code 4: unknown
  EXPECT_EQ(modelCodeOfSet(monitor::ParameterSet{}), std::nullopt);
}

TEST(ParameterSets, TwoSetsDifferInAParameterOrInBytesNoParameterNames) {
  monitor::ParameterSet a = setOf('B', 0x150, 256);
  a.bytes[0x18] = 0x03;  // SV 1000
  a.bytes[0x19] = 0xE8;
  monitor::ParameterSet b = a;
  EXPECT_FALSE(compareSets(a, b, "A", "B").differ);

  b.bytes[0x19] = 0xE9;
  ParameterComparison sv = compareSets(a, b, "A", "B");
  ASSERT_EQ(sv.differences.size(), 1u);
  EXPECT_EQ(sv.differences[0].caption, "SV");
  EXPECT_TRUE(sv.differ);

  // Memory the panel shows nothing of, and the other bits of the byte whose bit 0 is Com. Write.
  monitor::ParameterSet c = a;
  c.bytes[0x80] ^= 0xFF;
  c.bytes[0x0C] ^= 0x10;
  ParameterComparison hidden = compareSets(a, c, "A", "B");
  EXPECT_TRUE(hidden.differences.empty());
  EXPECT_TRUE(hidden.differ);
  EXPECT_EQ(hidden.notes,
            std::vector<std::string>{"2 bytes that no listed parameter holds differ"});

  ParameterComparison other = compareSets(a, setOf('G', 0x150, 256), "A", "B");
  EXPECT_TRUE(other.differ);
  EXPECT_EQ(other.notes.front(), "Model code differs: A 1, B 6");
}

TEST(ListingFormat, JsonAndCsvKeepAwkwardTextIntact) {
  ParameterListing listing{1, 0x150, {}};
  listing.rows.push_back({"Quote \" and \\ and ,", "1.0", "C", 10, 0x4701, 10, false});
  EXPECT_EQ(formatListing(listing, ListingFormat::Json),
            "{\n  \"model_code\": 1,\n  \"firmware\": \"1.50\",\n  \"parameters\": [\n"
            "    {\"caption\": \"Quote \\\" and \\\\ and ,\", \"value\": \"1.0\", \"unit\": \"C\", "
            "\"raw\": 10, \"register\": \"0x4701\", \"decimals_known\": true}\n  ]\n}\n");
  EXPECT_EQ(formatListing(listing, ListingFormat::Csv),
            "caption,value,unit,raw,register\n\"Quote \"\" and \\ and ,\",1.0,C,10,0x4701\n");
}

}  // namespace
}  // namespace velkor::params
