// The PID group window's rules: what its boxes show and what Enter or a set choice writes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "params/pid_groups.h"
#include "params_fixture.h"

namespace velkor::params {
namespace {

using testing::RaisedJobs;

// Unit codes as sent in word 4 of kind 15. The cases also use 0 for a controller shown in F.
constexpr int kC = 1;
constexpr int kEu = 2;

// The defaults describe a controller for which the PID group window acts: model code 6, firmware
// 0x0250 and "Com. Write" on.
struct Controller {
  int model = 6;
  int firmware = 0x0250;
  int comWrite = 1;
};

// PID group rules on a monitor record with controllers in chosen slots, fed replies as the
// engine hands them on.
class PidFixture {
 public:
  // The window raises its write jobs into this fixture's own RaisedJobs. Copying is deleted
  // because a copy would still refer to the original's members.
  PidFixture() { groups.setEngine(&raised); }
  PidFixture(const PidFixture&) = delete;
  PidFixture& operator=(const PidFixture&) = delete;

  // Slots get full access (level 8), so security never blocks a write in these tests.
  void addSlot(int slot, const Controller& c) {
    monitor::Slot& s = monitor.Slots[static_cast<std::size_t>(slot)];
    s.Connected = true;
    s.FamilyTag = 65 + c.model;
    s.FirmwareVersion = c.firmware;
    s.ComWriteEnabled = c.comWrite;
    s.SecurityLevel = 8;
  }
  void select(int slot) {
    monitor.SelectedSlot = slot;
    groups.selectionChanged();
  }
  // One reply of the selected controller; words not given are 0.
  void reply(int kind, std::map<int, int> words = {}) {
    const int slot = monitor.SelectedSlot;
    const auto pollKind = static_cast<monitor::Kind>(kind);
    const int count = monitor::expectedWords(monitor, slot, pollKind);
    std::vector<int> w(static_cast<std::size_t>(count), 0);
    for (const auto& [index, value] : words) w.at(static_cast<std::size_t>(index)) = value;
    // The monitor record decodes the reply before the window sees it, the same order in which the
    // engine hands replies on.
    monitor::decodePollReply(monitor, slot, pollKind, w);
    groups.pollReply(slot, pollKind, w);
  }
  // The first kind of a block read: unit, decimal point and "Com. Write" of the controller.
  void readScale(int unit, int decimalPoint) {
    // Reads the controller's own "Com. Write" back into word 6, so a block read does not change
    // it.
    reply(15, {{4, unit}, {5, decimalPoint}, {6, monitor.selected().ComWriteEnabled}});
  }

  const screen::ControlState& at(std::string_view name) const { return groups.states().get(name); }
  // Only the last raised job is inspected. dynamic_cast returns nullptr when that job is not a
  // WriteJob.
  const monitor::WriteJob* write() const {
    if (raised.jobs.empty()) return nullptr;
    return dynamic_cast<const monitor::WriteJob*>(raised.jobs.back().get());
  }
  int writeRegister() const { return write() ? write()->reg() : -1; }
  // Only the low 16 bits are compared, so a negative value is checked as its two's-complement
  // word: -25 becomes 0xFFE7.
  int writeValue() const { return write() ? write()->value() & 0xFFFF : -1; }

  // Members are initialised in declaration order. monitor therefore exists before raised and
  // groups, which both take it at construction.
  monitor::MonitorState monitor;
  RaisedJobs raised{monitor};
  PidGroups groups{monitor};
};

// One selected model code 6 controller whose block has brought its unit and decimal point.
class SelectedSix : public PidFixture {
 public:
  // RefreshParameters is cleared after the block read, so a test can see whether a commit asks for
  // a new read.
  SelectedSix(int unit, int decimalPoint, Controller c = {}) {
    addSlot(0, c);
    select(0);
    readScale(unit, decimalPoint);
    monitor.RefreshParameters = false;
  }
};

TEST(CommitPidValue, TypedTextBecomesTheRegisterValue) {
  struct Case {
    const char* what;
    int unit;
    int decimalPoint;
    const char* box;
    const char* text;
    int reg;
    int value;  // low 16 bits as sent
  };
  const Case cases[] = {
      {"Pb of set 3 reads one decimal", kC, 1, "Pb3", "12.5", 0x1140, 125},
      {"Ti is typed in whole units", kC, 1, "Ti0", "240", 0x1132, 240},
      {"Ti cuts the fraction", kC, 1, "Ti4", "30.9", 0x1146, 30},
      {"Td of set 2", kC, 1, "Td2", "60", 0x113D, 60},
      {"Ti above 3276.7 fits once divided", kC, 1, "Ti1", "4000", 0x1137, 4000},
      {"negative I offset", kC, 1, "Iof1", "-2.5", 0x1139, 0xFFE7},
      {"I offset of the last set", kC, 1, "Iof5", "1.5", 0x114D, 15},
      {"SV in EU with two decimals", kEu, 2, "SV5", "100.25", 0x1149, 10025},
      {"SV in C reads one decimal", kC, 2, "SV5", "100.25", 0x1149, 1002},
      {"SV in EU, the fraction padded", kEu, 3, "SV0", "1.5", 0x1130, 1500},
      {"SV in EU without decimals", kEu, 0, "SV2", "7000", 0x113A, 7000},
      {"negative SV in F", 0, 1, "SV1", "-199.9", 0x1135, 0xF831},
      {"leading spaces", kC, 1, "SV3", "  5", 0x113F, 50},
  };
  for (const auto& c : cases) {
    SelectedSix f(c.unit, c.decimalPoint);
    const WriteResult r = f.groups.commitPidValue(c.box, c.text);
    EXPECT_EQ(r.outcome, WriteOutcome::Written) << c.what;
    EXPECT_TRUE(r.errorMessage.empty()) << c.what;
    ASSERT_EQ(f.raised.jobs.size(), 1u) << c.what;
    EXPECT_EQ(f.writeRegister(), c.reg) << c.what;
    EXPECT_EQ(f.writeValue(), c.value) << c.what;
    EXPECT_FALSE(f.write()->options().unlockFirst) << c.what;
    EXPECT_EQ(f.at(c.box).text, c.text) << c.what;
  }
}

// A value is refused when the text is not a plain optionally negative decimal or does not fit a
// signed 16-bit word. "3276.8" scales to 32768 and "-3276.9" to -32769, one past each end. "7000"
// in C scales to 70000.
TEST(CommitPidValue, TextThatIsNoRegisterNumberWritesNothing) {
  struct Case {
    const char* what;
    int unit;
    int decimalPoint;
    const char* box;
    const char* text;
  };
  const Case cases[] = {
      {"SV 7000 in C would be 70000", kC, 1, "SV0", "7000"},
      {"SV 33 with three decimals is 33000", kEu, 3, "SV5", "33"},
      {"an empty box", kC, 1, "SV0", ""},
      {"spaces only", kC, 1, "Pb0", "   "},
      {"a lone minus sign", kC, 1, "Td0", "-"},
      {"letters", kC, 1, "Iof0", "abc"},
      {"a decimal comma", kC, 1, "Pb1", "1,5"},
      {"a plus sign", kC, 1, "Ti2", "+5"},
      {"a trailing space", kC, 1, "Ti3", "7 "},
      {"Pb above the register", kC, 1, "Pb3", "3276.8"},
      {"I offset below the register", kC, 1, "Iof4", "-3276.9"},
      {"more than 32 bits", kC, 1, "Ti5", "99999999999"},
  };
  for (const auto& c : cases) {
    SelectedSix f(c.unit, c.decimalPoint);
    const WriteResult r = f.groups.commitPidValue(c.box, c.text);
    EXPECT_EQ(r.outcome, WriteOutcome::NotANumber) << c.what;
    EXPECT_EQ(r.errorMessage, "Not a number: nothing written") << c.what;
    EXPECT_TRUE(f.raised.jobs.empty()) << c.what;
    // The box keeps what was typed, so it can be mended; no read puts the old value back.
    EXPECT_EQ(f.at(c.box).text, c.text) << c.what;
    EXPECT_FALSE(f.monitor.RefreshParameters) << c.what;
  }
}

// Only the exact names SV0-SV5, Pb0-Pb5, Ti0-Ti5, Td0-Td5 and Iof0-Iof5 write. Other digits, other
// cases, other spellings and the set list are refused as unknown.
TEST(CommitPidValue, OnlyTheThirtyBoxesWrite) {
  for (const char* name : {"SV6", "Pb", "Pb33", "PidSV", "Iofs0", "sv0", "GroupSV", "PidItemCB"}) {
    SelectedSix f(kC, 1);
    EXPECT_EQ(f.groups.commitPidValue(name, "1").outcome, WriteOutcome::NoSuchControl) << name;
    EXPECT_TRUE(f.raised.jobs.empty()) << name;
  }
}

// With "Com. Write" off or not yet read, a typed value is refused silently. Choosing a PID set is
// still written, to 0x4756, with the item index as its value.
TEST(CommitPidValue, ComWriteOffDropsValuesButNotTheSetChoice) {
  for (int comWrite : {0, kNotYetRead}) {
    SelectedSix f(kC, 1, Controller{6, 0x0250, comWrite});
    const WriteResult value = f.groups.commitPidValue("Pb3", "12.5");
    EXPECT_EQ(value.outcome, WriteOutcome::Refused) << comWrite;
    EXPECT_TRUE(value.errorMessage.empty()) << comWrite;  // dropped without a word
    EXPECT_TRUE(f.raised.jobs.empty()) << comWrite;

    EXPECT_EQ(f.groups.choosePidSet(6).outcome, WriteOutcome::Written) << comWrite;
    EXPECT_EQ(f.writeRegister(), 0x4756) << comWrite;
    EXPECT_EQ(f.writeValue(), 6) << comWrite;
  }
}

// Only items 0 to 6 are written, 6 being AUTO. Outside that range nothing is sent, and the list
// keeps set 2, which kind 24 word 0 reported.
TEST(ChoosePidSet, WritesTheItemIndex) {
  struct Case {
    int item;
    WriteOutcome outcome;
    int listShows;  // after the choice; the controller reported set 2
  };
  const Case cases[] = {
      {6, WriteOutcome::Written, 6},  {0, WriteOutcome::Written, 0}, {5, WriteOutcome::Written, 5},
      {-1, WriteOutcome::Refused, 2}, {7, WriteOutcome::Refused, 2},
  };
  for (const auto& c : cases) {
    SelectedSix f(kC, 1);
    f.reply(24, {{0, 2}});
    EXPECT_EQ(f.groups.choosePidSet(c.item).outcome, c.outcome) << c.item;
    EXPECT_EQ(f.raised.jobs.size(), c.outcome == WriteOutcome::Written ? 1u : 0u) << c.item;
    if (c.outcome == WriteOutcome::Written) {
      EXPECT_EQ(f.writeRegister(), 0x4756);
      EXPECT_EQ(f.writeValue(), c.item);
    }
    EXPECT_EQ(f.at("PidItemCB").itemIndex, c.listShows) << c.item;
  }
}

// The window acts only when every condition holds: model code 6 at firmware 0x0250 or later,
// connected, selected, and scaled by a block read. When it acts, the value commit and the set
// choice each raise one job, giving 2.
TEST(PidGroupWindow, ActsOnlyForASelectedModelSixFrom250) {
  struct Case {
    const char* what;
    Controller controller;
    bool connected;
    bool selected;
    bool acts;
  };
  const Case cases[] = {
      {"model 6 at 2.50", {6, 0x0250}, true, true, true},
      {"model 6 at 3.00", {6, 0x0300}, true, true, true},
      {"model 6 at 2.40", {6, 0x0240}, true, true, false},
      {"model 1", {1, 0x0300}, true, true, false},
      {"disconnected", {6, 0x0250}, false, true, false},
      {"nothing selected", {6, 0x0250}, true, false, false},
  };
  for (const auto& c : cases) {
    PidFixture f;
    f.addSlot(0, c.controller);
    f.monitor.Slots[0].Connected = c.connected;
    f.select(c.selected ? 0 : monitor::kNoSlot);
    if (c.selected) f.readScale(kC, 1);
    EXPECT_EQ(f.groups.canOpen(), c.acts) << c.what;
    EXPECT_EQ(f.groups.acting(), c.acts) << c.what;
    EXPECT_EQ(f.at("Pb3").enabled, c.acts) << c.what;
    EXPECT_EQ(f.at("PidItemCB").enabled, c.acts) << c.what;
    EXPECT_EQ(f.groups.commitPidValue("Pb3", "12.5").outcome,
              c.acts ? WriteOutcome::Written : WriteOutcome::Refused)
        << c.what;
    EXPECT_EQ(f.groups.choosePidSet(6).outcome,
              c.acts ? WriteOutcome::Written : WriteOutcome::Refused)
        << c.what;
    EXPECT_EQ(f.raised.jobs.size(), c.acts ? 2u : 0u) << c.what;
  }
}

// The window stays open across selections: every commit scales by the controller selected now,
// never by the one selected when the window was opened.
TEST(PidGroupWindow, EachCommitTakesTheSelectedControllersDecimalPointAndUnit) {
  // Both slots hold model code 6 controllers, so only the unit and decimal point read for each
  // selection tell the commits apart.
  PidFixture f;
  f.addSlot(0, Controller{});
  f.addSlot(1, Controller{});
  f.select(0);
  f.readScale(kEu, 2);
  f.groups.commitPidValue("SV5", "100.25");
  EXPECT_EQ(f.writeValue(), 10025);

  f.raised.jobs.clear();
  f.select(1);
  // The block still holds the first controller's unit and decimal point until the new read.
  EXPECT_FALSE(f.groups.acting());
  EXPECT_EQ(f.at("SV5").enabled, false);
  EXPECT_EQ(f.groups.commitPidValue("SV5", "100.25").outcome, WriteOutcome::Refused);
  EXPECT_TRUE(f.raised.jobs.empty());

  f.readScale(kC, 1);
  EXPECT_EQ(f.at("SV5").enabled, true);
  f.groups.commitPidValue("SV5", "100.25");
  // Once scaled, the write goes to slot 1 with C's one decimal: "100.25" becomes 1002.
  EXPECT_EQ(f.write()->slot(), 1);
  EXPECT_EQ(f.writeValue(), 1002);

  f.select(0);
  f.readScale(kEu, 2);
  f.groups.commitPidValue("SV5", "100.25");
  EXPECT_EQ(f.write()->slot(), 0);
  EXPECT_EQ(f.writeValue(), 10025);
}

// Another controller may answer at the selected slot after it was identified again (its address
// was changed): the block's decimal point and unit are the old one's until its own come.
TEST(PidGroupWindow, AControllerIdentifiedAgainWaitsForItsOwnDecimalPoint) {
  // Re-identifying another slot leaves the window acting. Re-identifying the selected slot stops
  // it until a new block read brings that controller's scale.
  SelectedSix f(kEu, 2);
  f.groups.slotIdentified(1);  // another slot: nothing changes here
  EXPECT_TRUE(f.groups.acting());
  f.groups.slotIdentified(0);
  EXPECT_FALSE(f.groups.acting());
  EXPECT_EQ(f.at("SV0").enabled, false);
  EXPECT_EQ(f.groups.commitPidValue("SV0", "100.25").outcome, WriteOutcome::Refused);
  f.readScale(kC, 1);
  EXPECT_EQ(f.groups.commitPidValue("SV0", "100.25").outcome, WriteOutcome::Written);
  EXPECT_EQ(f.writeValue(), 1002);
}

// Before any reply, each box shows its own name and is greyed. The set list offers 0 to 5 and AUTO
// with item 0 chosen. The 31 states are the 30 value boxes plus the set list.
TEST(PidGroupWindow, StartsWithItsDesignedLook) {
  PidFixture f;
  for (const char* box : {"SV0", "Pb3", "Ti5", "Td1", "Iof5"}) {
    EXPECT_EQ(f.at(box).text, box);
    EXPECT_EQ(f.at(box).enabled, false);
  }
  EXPECT_EQ(f.at("PidItemCB").items,
            (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "AUTO"}));
  EXPECT_EQ(f.at("PidItemCB").itemIndex, 0);
  EXPECT_EQ(f.groups.states().all().size(), 31u);
}

// Kind 33 starts at 0x1130, kind 35 at 0x1140 and kind 36 at 0x1148, so kind 33 word 4 is Iof0 and
// word 7 is Ti1. Negatives show with a spaced minus: 0xFFF6 is -10, shown as "- 1.0". In C without
// decimals, 1005 tenths round to "101".
TEST(PidGroupWindow, BoxesShowTheTable) {
  struct Case {
    const char* what;
    int unit;
    int decimalPoint;
    int svWord;
    const char* sv;
  };
  const Case cases[] = {
      {"C with one decimal", kC, 1, 1005, "100.5"},
      {"C without decimals shows tenths rounded", kC, 0, 1005, "101"},
      {"EU with two decimals", kEu, 2, 1025, "10.25"},
      {"EU without decimals", kEu, 0, 1025, "1025"},
      {"negative", kC, 1, 0xFFFB, "- 0.5"},
  };
  for (const auto& c : cases) {
    SelectedSix f(c.unit, c.decimalPoint);
    // 0x1130..0x1137: set 0 and the first three terms of set 1.
    f.reply(33, {{0, c.svWord}, {1, 200}, {2, 240}, {3, 60}, {4, 0xFFF6}, {5, 1500}, {7, 30}});
    f.reply(34);
    f.reply(35, {{1, 25}});                 // 0x1141: Ti of set 3
    f.reply(36, {{1, c.svWord}, {5, 15}});  // 0x1149 SV, 0x114D I offset of set 5
    EXPECT_EQ(f.at("SV0").text, c.sv) << c.what;
    EXPECT_EQ(f.at("SV5").text, c.sv) << c.what;
    EXPECT_EQ(f.at("Pb0").text, "20.0") << c.what;
    EXPECT_EQ(f.at("Ti0").text, "240") << c.what;
    EXPECT_EQ(f.at("Td0").text, "60") << c.what;
    EXPECT_EQ(f.at("Iof0").text, "- 1.0") << c.what;
    EXPECT_EQ(f.at("Pb1").text, "0.0") << c.what;
    EXPECT_EQ(f.at("Ti1").text, "30") << c.what;
    EXPECT_EQ(f.at("Ti3").text, "25") << c.what;
    EXPECT_EQ(f.at("Iof5").text, "1.5") << c.what;
  }
}

// Selecting a model code 1 controller keeps the last model code 6 table and set choice on show but
// greys them. Model code 1's own kind 24 reply (set 3) does not move the list away from AUTO.
TEST(PidGroupWindow, KeepsTheLastModelSixTableWhenAnotherControllerIsSelected) {
  PidFixture f;
  f.addSlot(0, Controller{});
  f.addSlot(1, Controller{1, 0x0150});
  f.select(0);
  f.readScale(kC, 1);
  f.reply(33, {{1, 200}});
  f.reply(24, {{0, 6}});
  EXPECT_EQ(f.at("PidItemCB").itemIndex, 6);  // "AUTO"

  f.select(1);
  f.readScale(kC, 1);
  f.reply(24, {{0, 3}});  // model code 1's own set list
  EXPECT_EQ(f.at("Pb0").text, "20.0");
  EXPECT_EQ(f.at("PidItemCB").itemIndex, 6);
  EXPECT_EQ(f.at("Pb0").enabled, false);
  EXPECT_EQ(f.at("PidItemCB").enabled, false);
}

}  // namespace
}  // namespace velkor::params
