// Typed text and list choices into the engine's single write job.
#include <gtest/gtest.h>

#include "comm/messages.h"
#include "params_fixture.h"

namespace velkor::params {
namespace {

using testing::EditorFixture;

// The selected controller of one case. Brace lists fill the fields in order, so {6, 1, 2, 3} is
// model 6 with Com. Write on, unit 2 and decimal point 3, and a bare {0} keeps every other
// default.
struct Controller {
  int model = 1;
  int comWrite = 1;
  int unit = 1;
  int decimalPoint = 1;
  // Level 8 is the default; the model 2 rows use levels 1 and 2, which refuse some edits.
  int securityLevel = 8;
};

// An editor on one selected controller as described.
class EditorOn : public EditorFixture {
 public:
  // The fixture marks slot 0 connected and selected with this model and level. Com. Write then
  // goes on the slot, while unit and decimal point go on the monitor's parameter block.
  explicit EditorOn(const Controller& c) : EditorFixture(c.model, c.securityLevel) {
    slot().ComWriteEnabled = c.comWrite;
    monitor.Block.Unit = c.unit;
    monitor.Block.DecimalPoint = c.decimalPoint;
    // Cleared so a test can see whether the editor asked for a re-read, as the bad-text and
    // display-only cases expect.
    monitor.RefreshParameters = false;
  }
};

// Marks rows where no write job may be raised; it is compared with the expected register.
constexpr int kNone = -1;

// Each row types text into one box and checks the single job: register, low 16 bits of the value,
// the unlock flag, and that the box keeps the text as typed. Fractions are cut, not rounded, and
// padded to the decimals in use: "12.34" with one decimal gives 123, and "1.5" with three gives
// 1500.
TEST(CommitEdit, TypedTextBecomesTheRegisterValue) {
  struct Case {
    const char* what;
    Controller setup;
    const char* box;
    const char* text;
    int reg;
    // Negative values arrive in two's complement, so -5 with one decimal is -50, 0xFFCE, and -1.25
    // with three decimals is -1250, 0xFB1E.
    int value;  // low 16 bits as sent
    bool unlock;
  };
  const Case cases[] = {
      {"SV reads one decimal, the rest cut off", {1}, "SV", "12.34", 0x4701, 123, false},
      {"SV on model 6 in EU with two decimals", {6, 1, 2, 2}, "SV", "12.34", 0x4701, 1234, false},
      {"SV on model 6 in C", {6, 1, 1, 2}, "SV", "12.34", 0x4701, 123, false},
      {"SV on model 6 in EU, fraction padded", {6, 1, 2, 3}, "SV", "1.5", 0x4701, 1500, false},
      {"PV gain is padded and read with three decimals",
       {6},
       "PVGainX",
       "1.5",
       0x1100,
       1500,
       false},
      {"Ti is whole seconds", {1}, "Ti", "30", 0x470D, 30, false},
      {"Ti cuts the fraction", {1}, "Ti", "30.9", 0x470D, 30, false},
      {"Td on model 0", {0}, "Td", "4", 0x470A, 4, false},
      {"period on model 1 is whole seconds", {1}, "HCPeriod1", "30", 0x471B, 30, false},
      {"period on model 6 keeps its decimal", {6}, "HCPeriod1", "30", 0x471B, 300, false},
      {"period row in the PID box", {6}, "HCPeriodPID2", "2.5", 0x471C, 25, false},
      {"negative PV offset needs the unlock", {0}, "PVTune", "-5", 0x4714, 0xFFCE, true},
      {"PV offset of model 6", {6}, "PVTuneX", "1.2", 0x471D, 12, true},
      {"coefficient with two decimals", {1}, "Coeff", "1.25", 0x4711, 125, false},
      {"filter range with two decimals", {6}, "PVFilterRange", "1.5", 0x1101, 150, false},
      {"I offset of model 0 in whole units", {0}, "IOffset", "2.5", 0x470E, 2, false},
      {"I offset of model 1 in tenths", {1}, "IOffset", "2.5", 0x470F, 25, false},
      {"manual output of model 0", {0}, "OUTQ1", "50", 0x472A, 50, false},
      {"manual output of model 6", {6}, "OUTQ1", "45.5", 0x4715, 455, false},
      {"manual output 2 of model 1", {1}, "OUTQ2", "12", 0x4703, 120, false},
      {"alarm limit of model 0", {0}, "DnLimit2", "10", 0x4705, 100, false},
      {"alarm 3 limit of model 6", {6}, "UpLimitX3", "10", 0x470A, 100, false},
      {"wait band in whole units", {6}, "WaitTemper", "12.7", 0x1112, 12, false},
      {"fuzzy dead band in whole units", {6}, "FuzzyDeadband", "3", 0x1128, 3, false},
      {"remote low limit follows the decimal point",
       {6, 1, 2, 3},
       "RemoteBottom",
       "-1.25",
       0x112F,
       0xFB1E,
       false},
      {"PID SV", {6}, "PidSV", "100", 0x475F, 1000, false},
      {"analog trim", {6}, "CurrX2Lo", "15", 0x1119, 15, false},
      {"calibration gain of model 0", {0}, "TCGain", "7", 0x4726, 7, true},
      {"linear offset", {1}, "mVOfs", "3", 0x4737, 3, true},
      {"remote offset", {6}, "RemoteOfs", "3", 0x1121, 3, true},
      {"leading spaces are fine", {1}, "Pb", "  5", 0x470C, 50, false},
  };
  for (const auto& c : cases) {
    // A fresh fixture per row, because writeRegister reads whatever job was raised last.
    EditorOn f(c.setup);
    const WriteResult r = f.editor.commitEdit(c.box, c.text);
    EXPECT_EQ(r.outcome, WriteOutcome::Written) << c.what;
    EXPECT_TRUE(r.errorMessage.empty()) << c.what;
    EXPECT_TRUE(f.writeRaised()) << c.what;
    EXPECT_EQ(f.writeRegister(), c.reg) << c.what;
    EXPECT_EQ(f.writeValue() & 0xFFFF, c.value) << c.what;
    EXPECT_EQ(f.unlockFirst(), c.unlock) << c.what;
    // The box is not reformatted after a write, so "  5" keeps its leading spaces.
    EXPECT_EQ(f.at(c.box).text, c.text) << c.what;
  }
}

// Refusals of typed text carry the one message checked below, while list refusals carry none.
TEST(CommitEdit, RefusalsAndBadText) {
  struct Case {
    const char* what;
    Controller setup;
    const char* box;
    const char* text;
    WriteOutcome outcome;
    bool unlock;
  };
  const Case cases[] = {
      {"no register on model 0", {0}, "Hyst2", "1", WriteOutcome::Refused, false},
      {"peak values are never written", {6}, "PeakHX1", "1", WriteOutcome::Refused, false},
      {"group SV is never written", {1}, "GroupSV", "1", WriteOutcome::Refused, false},
      {"Com. Write off", {1, 0}, "SV", "12", WriteOutcome::Refused, false},
      {"Com. Write not read yet", {1, 255}, "Pb", "12", WriteOutcome::Refused, false},
      // Nothing goes on the line for a refused change, the factory unlock included.
      {"refused calibration", {1, 0}, "RTDGain", "2", WriteOutcome::Refused, false},
      {"locked model 2 below PV,SV", {2, 255, 1, 1, 1}, "SV", "12", WriteOutcome::Refused, false},
      {"locked model 2, not the SV", {2, 1, 1, 1, 2}, "Pb", "12", WriteOutcome::Refused, false},
  };
  for (const auto& c : cases) {
    EditorOn f(c.setup);
    const WriteResult r = f.editor.commitEdit(c.box, c.text);
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    EXPECT_EQ(r.errorMessage, "illegal function on wrong modle") << c.what;
    EXPECT_FALSE(f.writeRaised()) << c.what;
    EXPECT_EQ(f.unlockFirst(), c.unlock) << c.what;
  }

  // Each is refused on the SV of model 1: a comma, a trailing space or a plus sign, several large
  // values, and empty, blank or lone-minus text. Leading spaces alone pass, as the Pb row above
  // shows.
  const char* notNumbers[] = {"abc",     "1,5",     "7 ",          "+5", "1.x", "9999",
                              "-3276.9", "-3276.1", "99999999999", "",   "   ", "-"};
  for (const char* text : notNumbers) {
    EditorOn f(Controller{1});
    const WriteResult r = f.editor.commitEdit("SV", text);
    EXPECT_EQ(r.outcome, WriteOutcome::NotANumber) << text;
    EXPECT_EQ(r.errorMessage, "Not a number: nothing written") << text;
    EXPECT_FALSE(f.writeRaised()) << text;
    // The re-read request lets the box show the controller's value again in place of the rejected
    // text.
    EXPECT_TRUE(f.monitor.RefreshParameters) << text;  // the controller's value comes back
  }
}

// At level 2 a model 2 controller takes the SV even with Com. Write not yet read, while the same
// level refuses Pb and level 1 refuses the SV. The typed 25 goes out with one decimal as 250.
TEST(CommitEdit, LockedModelTwoAcceptsTheSetValueAtPvSv) {
  EditorOn f(Controller{2, kNotYetRead, 1, 1, 2});
  const WriteResult r = f.editor.commitEdit("SV", "25");
  EXPECT_EQ(r.outcome, WriteOutcome::Written);
  EXPECT_EQ(f.writeRegister(), 0x4701);
  EXPECT_EQ(f.writeValue(), 250);
}

// The SV write comes first. The refused register, the bad text and the list choice after it raise
// nothing, so the last job is still 12 written as 120.
TEST(CommitEdit, RefusedChangeLeavesAWaitingWriteAlone) {
  EditorOn f(Controller{0});
  f.editor.commitEdit("SV", "12");
  f.editor.commitEdit("Hyst2", "3");
  f.editor.commitEdit("SV", "oops");
  f.editor.commitListChoice("InputB", 2);
  EXPECT_TRUE(f.writeRaised());
  EXPECT_EQ(f.writeRegister(), 0x4701);
  EXPECT_EQ(f.writeValue(), 120);
}

// The item index is the value sent, except for the lock list, where item 2 goes out as 11 on
// models 0 and 1 and as 2 on model 6. The Com. Write list is the one list written while Com. Write
// is off, which lets it be switched back on; the list of the other model is refused.
TEST(CommitList, ChoiceBecomesTheItemIndex) {
  struct Case {
    const char* what;
    Controller setup;
    const char* list;
    int item;
    WriteOutcome outcome;
    int reg;
    int value;
    bool unlock;
  };
  const Case cases[] = {
      {"Not SV is 11 on model 1", {1}, "LockStatus", 2, WriteOutcome::Written, 0x471E, 11, false},
      {"Not SV is 11 on model 0", {0}, "LockStatus", 2, WriteOutcome::Written, 0x4731, 11, false},
      {"Not SV is 2 on model 6", {6}, "LockStatusX", 2, WriteOutcome::Written, 0x471E, 2, false},
      {"Lock All", {1}, "LockStatus", 1, WriteOutcome::Written, 0x471E, 1, false},
      {"run state", {0}, "RunStop", 1, WriteOutcome::Written, 0x4719, 1, false},
      {"auto-tuning of model 6", {6}, "ATX", 1, WriteOutcome::Written, 0x4727, 1, false},
      {"decimal point of model 1", {1}, "Pointer", 2, WriteOutcome::Written, 0x4725, 2, false},
      {"output use of model 2", {2}, "Out2Sel", 2, WriteOutcome::Written, 0x471F, 2, false},
      {"input type of model 0", {0}, "InputA", 3, WriteOutcome::Written, 0x4710, 3, false},
      {"output type needs the unlock",
       {1},
       "OutputType1",
       1,
       WriteOutcome::Written,
       0x4730,
       1,
       true},
      {"output type of model 0", {0}, "OutputType1", 5, WriteOutcome::Written, 0x4720, 5, true},
      {"event input", {6}, "Evt3MX", 4, WriteOutcome::Written, 0x111E, 4, false},
      {"PID set of model 6", {6}, "PIDitemX", 6, WriteOutcome::Written, 0x4756, 6, false},
      {"PID group of model 1", {1}, "PIDGroup", 4, WriteOutcome::Written, 0x4756, 4, false},
      {"Com. Write on while off", {1, 0}, "ComWrite", 1, WriteOutcome::Written, 0x4726, 1, false},
      {"Com. Write of model 0 while off",
       {0, 0},
       "ComWrite",
       1,
       WriteOutcome::Written,
       0x471A,
       1,
       false},
      {"Com. Write of model 6 while off",
       {6, 0},
       "ComWriteX",
       1,
       WriteOutcome::Written,
       0x4726,
       1,
       false},
      {"run state while off", {1, 0}, "RunStop", 1, WriteOutcome::Refused, kNone, 0, false},
      {"the other model's Com. Write list",
       {6, 0},
       "ComWrite",
       1,
       WriteOutcome::Refused,
       kNone,
       0,
       false},
      {"no register on model 1", {1}, "InputA", 3, WriteOutcome::Refused, kNone, 0, false},
      {"PID sets only on model 6", {1}, "PIDitemX", 2, WriteOutcome::Refused, kNone, 0, false},
      {"PID set while off", {6, 0}, "PIDitemX", 2, WriteOutcome::Refused, kNone, 0, false},
  };
  for (const auto& c : cases) {
    EditorOn f(c.setup);
    const WriteResult r = f.editor.commitListChoice(c.list, c.item);
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    EXPECT_TRUE(r.errorMessage.empty()) << c.what;  // list refusals are silent
    // A job is expected exactly when the row names a register.
    EXPECT_EQ(f.writeRaised(), c.reg != kNone) << c.what;
    if (c.reg != kNone) {
      EXPECT_EQ(f.writeRegister(), c.reg) << c.what;
      EXPECT_EQ(f.writeValue(), c.value) << c.what;
    }
    EXPECT_EQ(f.unlockFirst(), c.unlock) << c.what;
    EXPECT_EQ(f.at(c.list).itemIndex, c.item) << c.what;  // the choice stays on screen
  }
}

TEST(CommitList, NoValidChoiceWritesNothing) {
  // Nothing selected, or an item the list does not offer.
  const std::pair<const char*, int> noChoice[] = {{"RunStop", -1}, {"Unit", 3}, {"AT", 99}};
  for (const auto& [list, item] : noChoice) {
    EditorOn f(Controller{1});
    EXPECT_EQ(f.editor.commitListChoice(list, item).outcome, WriteOutcome::Refused) << list;
    EXPECT_FALSE(f.writeRaised()) << list;
  }
}

// On model 2 the decimal point list writes nothing: the choice is kept as the slot's decimal code,
// and a re-read is asked for.
TEST(CommitList, ModelTwoDecimalPointIsADisplayChoice) {
  EditorOn f(Controller{2});
  const WriteResult r = f.editor.commitListChoice("Pointer", 3);
  EXPECT_EQ(r.outcome, WriteOutcome::DisplayOnly);
  EXPECT_FALSE(f.writeRaised());
  EXPECT_EQ(f.slot().DecimalCode, 3);
  EXPECT_TRUE(f.monitor.RefreshParameters);
  // The block read back places 1234 in kind 19 word 0, and with code 3 it shows as 1.234.
  f.readBlock({{15, {{4, 2}}}, {19, {{0, 1234}}}});
  EXPECT_EQ(f.at("SV").text, "1.234");
}

// writeRegister reads only the last raised job, so this checks that the later ALM2Mode choice is
// the one that stands.
TEST(CommitList, OnlyTheLastOfTwoQuickChangesIsWritten) {
  EditorOn f(Controller{1});
  f.editor.commitListChoice("RunStop", 1);
  f.editor.commitListChoice("ALM2Mode", 5);
  EXPECT_EQ(f.writeRegister(), 0x4721);
  EXPECT_EQ(f.writeValue(), 5);
}

// Each panel flips one bit of a stored field and writes the whole field, and its colour follows
// the new bit: purple when set, button face when cleared. From the preset fields, ALMX1PeakPL sets
// bit 3 (0x01 to 0x09), Exec10PL sets bit 10 (0x0101 to 0x0501) and Exec8PL clears bit 8.
TEST(TogglePanel, WritesTheStoredFieldWithOneBitInverted) {
  struct Case {
    const char* panel;
    int comWrite;
    int reg;
    int value;
    Colour colour;
  };
  const Case cases[] = {
      {"ALMX1PeakPL", 1, 0x1108, 0x09, Colour::Purple},
      {"ALMX1SbyPL", 1, 0x1108, 0x00, Colour::ButtonFace},
      {"ALMX3HoldPL", 1, 0x110A, 0x04, Colour::Purple},
      {"Exec10PL", 1, 0x4717, 0x0501, Colour::Purple},
      {"Exec8PL", 1, 0x4717, 0x0001, Colour::ButtonFace},
      {"Out2InvPL", 0, 0x1103, 0x03, Colour::Purple},  // Com. Write is not consulted
  };
  for (const auto& c : cases) {
    EditorOn f(Controller{6, c.comWrite});
    ParameterBlock& b = f.monitor.Block;
    // Fixed starting values let each expected value show which bit moved. The field behind 0x110A
    // is not preset, so ALMX3HoldPL writes 0x04.
    b.AlarmOptions1 = 0x01;
    b.FunctionBits = 0x0101;
    b.OutputInvert = 0x01;
    EXPECT_EQ(f.editor.togglePanelBit(c.panel).outcome, WriteOutcome::Written) << c.panel;
    EXPECT_EQ(f.writeRegister(), c.reg) << c.panel;
    EXPECT_EQ(f.writeValue(), c.value) << c.panel;
    EXPECT_TRUE(f.writeRaised()) << c.panel;
    EXPECT_EQ(f.at(c.panel).colour, c.colour) << c.panel;
  }
}

// The stored field changes only on a re-read, so a second click flips the same bit of the same
// value and sends what the first did.
TEST(TogglePanel, SecondClickBeforeTheReReadWritesTheSameValue) {
  EditorOn f(Controller{6});
  f.editor.togglePanelBit("ALMX1PeakPL");
  const int first = f.writeValue();
  f.raised.jobs.clear();  // the engine took it
  f.editor.togglePanelBit("ALMX1PeakPL");
  EXPECT_EQ(f.writeValue(), first);
  EXPECT_TRUE(f.writeRaised());
}

// The toggle panels belong to model 6; on model 1 the click is refused without a job.
TEST(TogglePanel, OnlyModelSixHasThem) {
  EditorOn f(Controller{1});
  EXPECT_EQ(f.editor.togglePanelBit("Exec8PL").outcome, WriteOutcome::Refused);
  EXPECT_FALSE(f.writeRaised());
}

// The question goes through the callback in every row, the refused one included. A no cancels; a
// yes writes the same value with the unlock first, to a register chosen by model and button. Model
// 1 with Com. Write off is refused.
TEST(RestoreOrClear, ConfirmedWritesTheUnlockCode) {
  struct Case {
    Controller setup;
    const char* button;
    bool confirm;
    WriteOutcome outcome;
    int reg;
  };
  const Case cases[] = {
      {{0}, "ClearBt1", true, WriteOutcome::Written, 0x4724},
      {{0}, "ClearBt2", true, WriteOutcome::Written, 0x4725},
      {{1}, "ClearBt1", true, WriteOutcome::Written, 0x474E},
      {{6}, "ClearBt2", true, WriteOutcome::Written, 0x474F},
      {{2, 0}, "ClearBt2", true, WriteOutcome::Written, 0x474F},  // model 2 ignores Com. Write
      {{1, 0}, "ClearBt1", true, WriteOutcome::Refused, kNone},
      {{1}, "ClearBt1", false, WriteOutcome::Cancelled, kNone},
  };
  for (const auto& c : cases) {
    EditorOn f(c.setup);
    std::string asked;
    const WriteResult r = f.editor.restoreOrClear(c.button, [&](std::string_view question) {
      asked = question;
      return c.confirm;
    });
    EXPECT_EQ(asked, restoreOrClearQuestion(c.button));
    EXPECT_EQ(r.outcome, c.outcome) << c.button;
    EXPECT_EQ(f.writeRaised(), c.reg != kNone) << c.button;
    EXPECT_EQ(f.unlockFirst(), c.reg != kNone) << c.button;
    if (c.reg != kNone) {
      EXPECT_EQ(f.writeRegister(), c.reg);
      EXPECT_EQ(f.writeValue(), 0x5A3C);
    }
  }
  EXPECT_EQ(restoreOrClearQuestion("ClearBt1"), "Will restore default setting, continue anyway ?");
  EXPECT_EQ(restoreOrClearQuestion("ClearBt2"), "Will clear factory setting, continue anyway ?");
}

}  // namespace
}  // namespace velkor::params
