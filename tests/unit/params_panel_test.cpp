// Which boxes and rows the panel shows, in front, enabled or greyed, per model code and key
// fields.
#include <gtest/gtest.h>

#include "params/item_lists.h"
#include "params/panel_controls.h"
#include "params/panel_layout.h"
#include "params/security_rules.h"
#include "params/write_table.h"
#include "params_fixture.h"

namespace velkor::params {
namespace {

using testing::EditorFixture;

// The panel as designed, before any controller has replied, must agree with the write tables: a
// box that takes typed text needs an edit row, and a box with items needs a list row or a key-list
// slot.
TEST(DesignedPanel, EveryControlThatWritesHasItsRow) {
  const PanelModel panel = designedPanel();
  EXPECT_EQ(panel.at("ParaPL").visible, false);
  for (const auto& [name, state] : panel.controls()) {
    // A positive maximum length marks a box that takes typed text. An unset length counts as 0, so
    // such boxes are skipped.
    if (state.maxLength.valueOr(0) > 0) {
      EXPECT_TRUE(editRow(name).has_value()) << name;
    }
    // The key lists write the key the password dialog asks for, not their item.
    if (!state.items.valueOr({}).empty()) {
      EXPECT_TRUE(listRow(name).has_value() || keyListIndex(name) >= 0) << name;
    }
  }
  // The reverse check: every list the tables name must exist on the designed panel.
  for (std::string_view list : listNames()) EXPECT_TRUE(panel.has(list)) << list;
  // The designed lengths and defaults below are the starting look that the later tests change
  // from.
  EXPECT_EQ(panel.at("FuzzyGain").maxLength, 2);
  EXPECT_EQ(panel.at("WaitTime").maxLength, 3);
  EXPECT_EQ(panel.at("WaitTemper").text, "");
  // "SV0" is the row's caption; the box itself starts at 0 like every other.
  EXPECT_EQ(panel.at("GroupSV").text, "0");
  EXPECT_EQ(panel.at("Unit").itemIndex, 1);
  EXPECT_EQ(panel.at("Pointer").itemIndex, 1);
}

// Runs every display rule it can reach and checks that none of them names a control the panel
// lacks. Model codes 0, 1, 2 and 6 are each tried at security levels 1, 2 and 8, with factory mode
// on.
TEST(DesignedPanel, EveryRuleWritesKnownControls) {
  for (int model : {0, 1, 2, 6}) {
    for (int level : {1, 2, 8}) {
      EditorFixture f(model, level);
      f.monitor.FactoryMode = true;
      f.select(0);
      // Control methods 0 to 4 go into both kind 16 and kind 17, so both model code 0's word and
      // the others' word are tried. 0xFFFF in kind 17 word 7 and in kind 29 word 0 sets every
      // option bit, so each bit-guarded branch runs.
      for (int method = 0; method <= 4; ++method) {
        f.readBlock({{16, {{1, method}}},
                     {17, {{1, method}, {7, 0xFFFF}}},
                     {22, {{0, method}}},
                     {29, {{0, 0xFFFF}}}});
      }
      // Kinds 25 and 26 come first, in factory mode, so the factory rows are shown as well. Kinds
      // 1 to 10 then arrive with all words 0.
      f.reply(25);
      f.reply(26);
      for (int kind = 1; kind <= 10; ++kind) f.reply(kind);
      f.editor.panelFromStatus();
      // Hiding the factory controls again runs the hiding path, which has its own list of names.
      f.editor.showFactoryControls(false);
      EXPECT_TRUE(f.editor.panel().unknownNames().empty()) << "model " << model;
    }
  }
}

// The fixture's slot 0 is a model code 6 controller. Slot 1 gets the case's model code, and
// selecting 0 and then 1 makes the panel rearrange from the model 6 layout. Exactly the three
// boxes of the case must be in front; the other four listed must not be.
TEST(Arrangement, EachModelCodeBringsItsBoxesToTheFront) {
  struct Case {
    int model;
    const char* input;
    const char* control;
    const char* alarm;
  };
  const Case cases[] = {{0, "InputA", "CtrlBox", "AlmBox"},
                        {1, "InputB", "CtrlBox", "AlmBox"},
                        {2, "InputB", "CtrlBox", "AlmBox"},
                        {6, "InputG", "CtrlXBox", "AlmXBox"}};
  for (const auto& c : cases) {
    EditorFixture f(6);
    f.addSlot(1, c.model);
    f.select(0);
    f.select(1);
    for (const char* name :
         {"InputA", "InputB", "InputG", "CtrlBox", "CtrlXBox", "AlmBox", "AlmXBox"}) {
      const bool wanted = std::string_view(name) == c.input ||
                          std::string_view(name) == c.control || std::string_view(name) == c.alarm;
      EXPECT_EQ(f.at(name).front, wanted) << "model " << c.model << " " << name;
    }
    // Rows that only model code 6 uses must be hidden again after leaving a model 6 selection.
    if (c.model != 6) {
      EXPECT_EQ(f.at("PIDitemX").visible, false) << c.model;
      EXPECT_EQ(f.at("FuzzyGain").visible, false) << c.model;
    }
  }
}

// For model code 6, word 7 of kind 17 holds the fitted hardware. Each case sets one bit: bit 8
// gives output 1's rows, bit 9 output 2's, bit 4 the dead band, and bit 10 alarm 3. With 0 all
// four groups stay hidden.
TEST(Visibility, ModelSixHardwareOptions) {
  struct Case {
    int options;
    bool out1;
    bool out2;
    bool deadBand;
    bool alarm3;
  };
  const Case cases[] = {
      {0, false, false, false, false},      {1 << 8, true, false, false, false},
      {1 << 9, false, true, false, false},  {1 << 4, false, false, true, false},
      {1 << 10, false, false, false, true},
  };
  for (const auto& c : cases) {
    EditorFixture f(6);
    f.select(0);
    f.readBlock({{17, {{7, c.options}}}});
    for (const char* name : {"OUTQ1", "OUTQ1Lb", "HCPeriod1", "HCPeriodPID1", "Hyst1", "Hyst1Lb",
                             "CPeriod1Lb", "PERIOD1Lb"}) {
      EXPECT_EQ(f.at(name).visible, c.out1) << c.options << " " << name;
    }
    for (const char* name : {"OUTQ2", "HCPeriod2", "HCPeriodPID2", "Hyst2", "CPeriod2Lb"}) {
      EXPECT_EQ(f.at(name).visible, c.out2) << c.options << " " << name;
    }
    for (const char* name : {"DeadBand1", "DeadLb2", "Coeff", "CoeffLb"}) {
      EXPECT_EQ(f.at(name).visible, c.deadBand) << c.options << " " << name;
    }
    for (const char* name : {"ALMX3Mode", "ALMX3MLb", "UpLimitX3", "DnLimitX3", "DLSetX3"}) {
      EXPECT_EQ(f.at(name).visible, c.alarm3) << c.options << " " << name;
    }
  }
}

// For model code 1, word 2 of kind 17 is the heat/cool mode. Modes 2 and 3 give a second output,
// whose rows take the place of alarm 3's. Modes 0 and 1 show alarm 3 instead.
TEST(Visibility, ModelOneHeatCoolMode) {
  for (int mode : {0, 1, 2, 3}) {
    EditorFixture f(1);
    f.select(0);
    f.readBlock({{17, {{2, mode}}}});
    const bool twoOutputs = mode >= 2;
    EXPECT_EQ(f.at("ALM3Mode").visible, !twoOutputs) << mode;
    EXPECT_EQ(f.at("UpLimit3").visible, !twoOutputs) << mode;
    EXPECT_EQ(f.at("OUTQ2").visible, twoOutputs) << mode;
    EXPECT_EQ(f.at("Hyst2").visible, twoOutputs) << mode;
    EXPECT_EQ(f.at("DeadBand2").visible, twoOutputs) << mode;
    EXPECT_EQ(f.at("Coeff").visible, twoOutputs) << mode;
    EXPECT_EQ(f.at("SALMode").visible, true);
    EXPECT_EQ(f.at("Pointer").visible, true);
  }
}

// All words 0 from model code 0: no decimal-point list, no second output, no alarm 3 and no
// SALMode. "Com. Write" stays visible, and upload is offered but ramp/soak programs are not.
TEST(Visibility, ModelZeroHasNeitherDecimalListNorSecondOutput) {
  EditorFixture f(0);
  f.select(0);
  f.readBlock();
  EXPECT_EQ(f.at("Pointer").visible, false);
  EXPECT_EQ(f.at("OUTQ2").visible, false);
  EXPECT_EQ(f.at("ALM3Mode").visible, false);
  EXPECT_EQ(f.at("SALMode").visible, false);
  EXPECT_EQ(f.at("ComWrite").visible, true);
  EXPECT_EQ(f.at("ComWLb").text, "Com.Write");
  EXPECT_EQ(f.editor.state().Menus.Upload, true);
  EXPECT_EQ(f.editor.state().Menus.RampSoakProgram, false);
}

// Model code 2 at full access, with output uses read from words 2 and 7 of kind 17. Use 2 turns an
// output into an alarm. Uses 0 and 1 keep both as outputs, and only the pair 0 and 1, in either
// order, shows the dead band. Use 3 on output 1 hides both output 1 and alarm 1.
TEST(Visibility, ModelTwoOutputUses) {
  struct Case {
    int use1;
    int use2;
    bool alarm1;
    bool alarm2;
    bool out1;
    bool out2;
    bool deadBand;
  };
  const Case cases[] = {
      {0, 1, false, false, true, true, true},   {1, 0, false, false, true, true, true},
      {0, 0, false, false, true, true, false},  {2, 2, true, true, false, false, false},
      {3, 1, false, false, false, true, false},
  };
  for (const auto& c : cases) {
    EditorFixture f(2, 8);
    f.select(0);
    f.readBlock({{17, {{2, c.use1}, {7, c.use2}}}});
    const std::string what = std::to_string(c.use1) + "/" + std::to_string(c.use2);
    EXPECT_EQ(f.at("ALM1Mode").visible, c.alarm1) << what;
    EXPECT_EQ(f.at("UpLimit2").visible, c.alarm2) << what;
    EXPECT_EQ(f.at("OUTQ1").visible, c.out1) << what;
    EXPECT_EQ(f.at("HCPeriod2").visible, c.out2) << what;
    EXPECT_EQ(f.at("DeadBand1").visible, c.deadBand) << what;
    EXPECT_EQ(f.at("ALM3Mode").visible, false);
    // Model code 2 reuses the heat/cool and "Com. Write" captions as Out1 and Out2 while hiding
    // their boxes.
    EXPECT_EQ(f.at("HeatCoolLb").text, "Out1");
    EXPECT_EQ(f.at("ComWLb").text, "Out2");
    EXPECT_EQ(f.at("HeatCool").visible, false);
    EXPECT_EQ(f.at("ComWrite").visible, false);
    EXPECT_EQ(f.at("Out1Sel").visible, true);
    EXPECT_EQ(f.at("SecurityPL").visible, true);
  }
}

// At levels 1 and 2 a model code 2 controller is locked. Value boxes read "N/A", and lists either
// show "N/A" or have no item chosen (index -1). Only SV stays editable, and only at level 2.
TEST(SecurityLevels, LockedModelTwoShowsNotAvailable) {
  for (int level : {1, 2}) {
    EditorFixture f(2, level);
    f.select(0);
    f.editor.panelFromStatus();
    EXPECT_EQ(f.at("PVTune").text, "N/A");
    EXPECT_EQ(f.at("Pb").text, "N/A");
    EXPECT_EQ(f.at("ALM1Mode").text, "N/A");
    EXPECT_EQ(f.at("ALM1Mode").itemIndex, -1);
    EXPECT_EQ(f.at("RangeHi").text, "");
    EXPECT_EQ(f.at("InputB").itemIndex, -1);
    EXPECT_EQ(f.at("Unit").itemIndex, -1);
    EXPECT_EQ(f.at("AT").itemIndex, -1);
    EXPECT_EQ(f.at("AT").enabled, false);
    EXPECT_EQ(f.at("TempBox").enabled, false);
    EXPECT_EQ(f.at("CtrlBox").enabled, false);
    EXPECT_EQ(f.at("SV").enabled, level == 2) << level;
    // The lock list follows the level: level 2 selects item 2 and level 1 selects item 1.
    EXPECT_EQ(f.at("LockStatus").itemIndex, level == 2 ? 2 : 1) << level;
    EXPECT_EQ(f.editor.state().Menus.Upload, false) << level;
    EXPECT_EQ(f.editor.state().Menus.RampSoakProgram, false) << level;
  }
}

// At levels 4 and 8, SV and auto-tune can be edited, but the parameter boxes only at level 8. Kind
// 19 word 0 = 250 with the default point (list index 1) shows as "25.0".
TEST(SecurityLevels, UnlockedModelTwoEditableOnlyAtFullAccess) {
  for (int level : {4, 8}) {
    EditorFixture f(2, level);
    f.select(0);
    f.readBlock({{19, {{0, 250}}}});
    EXPECT_EQ(f.at("SV").text, "25.0");
    EXPECT_EQ(f.at("SV").enabled, true);
    EXPECT_EQ(f.at("AT").enabled, true);
    EXPECT_EQ(f.at("TempBox").enabled, level == 8) << level;
    EXPECT_EQ(f.at("PIDBox").enabled, level == 8) << level;
    EXPECT_EQ(f.at("Pointer").itemIndex, 1);
    EXPECT_EQ(f.editor.state().Menus.Upload, true);
    EXPECT_EQ(f.editor.state().Menus.RampSoakProgram, true);
  }
}

// Unlocking must replace the "N/A" texts once values arrive. At level 8, kind 18 word 4 = 15 shows
// as Pb "1.5". Kind 15 word 0 = 3 selects alarm mode item 3 and clears the "N/A" text.
TEST(SecurityLevels, UnlockingRepaintsValuesOverNotAvailable) {
  EditorFixture f(2, 2);
  f.select(0);
  f.editor.panelFromStatus();
  f.monitor.Slots[0].SecurityLevel = 8;
  f.readBlock({{15, {{0, 3}}}, {18, {{4, 15}}}});
  EXPECT_EQ(f.at("Pb").text, "1.5");
  EXPECT_EQ(f.at("ALM1Mode").itemIndex, 3);
  EXPECT_EQ(f.at("ALM1Mode").text, "");
}

// Word 6 of kind 15 carries the "Com. Write" flag. At 0 every editing box on model code 1 is
// greyed, except the "Com. Write" list, which still shows item 0.
TEST(Enabling, ComWriteOffGreysAllButComWrite) {
  EditorFixture one(1);
  one.select(0);
  one.readBlock({{15, {{6, 0}}}});
  for (const char* box :
       {"AdjustBox", "AlmBox", "ManuBox", "OnOffBox", "PIDBox", "TempBox", "CtrlBox"}) {
    EXPECT_EQ(one.at(box).enabled, false) << box;
  }
  EXPECT_EQ(one.at("AT").enabled, false);
  EXPECT_EQ(one.at("SV").enabled, false);
  EXPECT_EQ(one.at("CtrlXBox").enabled, false);
  EXPECT_EQ(one.at("ComWrite").enabled, true);
  EXPECT_EQ(one.at("ComWrite").visible, true);
  EXPECT_EQ(one.at("ComWrite").itemIndex, 0);

  // Setting the flag back to 1 re-enables the boxes on the next read.
  one.readBlock({{15, {{6, 1}}}});
  EXPECT_EQ(one.at("TempBox").enabled, true);
  EXPECT_EQ(one.at("AT").enabled, true);

  // Model code 6 keeps its "Com. Write" list inside CtrlXBox, so that box stays enabled while its
  // other controls are greyed.
  EditorFixture six(6);
  six.select(0);
  six.readBlock({{15, {{6, 0}}}});
  EXPECT_EQ(six.at("CtrlXBox").enabled, true);
  EXPECT_EQ(six.at("ComWriteX").enabled, true);
  EXPECT_EQ(six.at("ComWriteX").itemIndex, 0);
  for (const char* name : {"LockStatusX", "RunStopX", "ATX", "AlmXBox", "AddFuncPL", "SV"}) {
    EXPECT_EQ(six.at(name).enabled, false) << name;
  }
}

// Word 1 of kind 17 carries the control method (kind 16 for model code 0). It chooses which box
// comes to the front and which auto-tune, PID group and fuzzy rows show.
TEST(ControlMethod, BoxAndRowsPerModelCode) {
  struct Case {
    int model;
    int method;
    const char* box;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
  };
  const Case cases[] = {
      {1, 0, "PIDBox", {"ATLb", "AT", "PIDGroupBox"}, {}},
      {0, 0, "PIDBox", {"ATLb", "AT"}, {"PIDGroupBox"}},
      {1, 1, "OnOffBox", {}, {"ATLb", "AT", "PIDGroupBox"}},
      {1, 2, "ManuBox", {}, {"ATLb", "AT", "PIDGroupBox", "TuneOutPL"}},
      {2, 3, "PIDBox", {}, {}},
      {6, 0, "PIDBox", {"ATX", "TuneModeX", "PIDitemX", "PidSVLb"}, {"FuzzyGain"}},
      {6, 1, "OnOffBox", {}, {"ATX", "TuneModeX", "PIDitemX", "FuzzyDeadband"}},
      {6, 2, "ManuBox", {"TuneOutPL"}, {"ATXLb", "TuneModeXLb", "PidSV", "FuzzyGainLb"}},
      {6, 3, "PIDBox", {"ATX", "PIDitemX", "FuzzyGain", "FuzzyDeadbandLb"}, {"TuneModeX"}},
      {6, 4, "PIDBox", {"ATX", "ATXLb"}, {"TuneModeX", "PIDitemLb", "FuzzyGain"}},
  };
  for (const auto& c : cases) {
    EditorFixture f(c.model);
    f.select(0);
    f.reply(17, {{1, c.method}});
    if (c.model == 0) {  // model code 0 reads its control method with kind 16
      // A kind 17 reply with all words 0 follows. The panel is therefore checked after the reply
      // that the other model codes take their method from.
      f.reply(16, {{1, c.method}});
      f.reply(17);
    }
    const std::string what = std::to_string(c.model) + "/" + std::to_string(c.method);
    EXPECT_EQ(f.at(c.box).front, true) << what;
    for (const char* name : c.shown) EXPECT_EQ(f.at(name).visible, true) << what << " " << name;
    for (const char* name : c.hidden) EXPECT_EQ(f.at(name).visible, false) << what << " " << name;
  }
}

// In manual mode with two outputs, words 2 and 3 of kind 3 fill the output boxes in tenths: 455
// shows as "45.5" and 120 as "12.0".
TEST(ControlMethod, ManualShowsTheOutputLevels) {
  EditorFixture f(1);
  f.select(0);
  f.reply(3, {{2, 455}, {3, 120}});
  f.readBlock({{17, {{1, 2}, {2, 2}}}});
  EXPECT_EQ(f.at("OUTQ1").text, "45.5");
  EXPECT_EQ(f.at("OUTQ2").text, "12.0");
}

// While the factory code is in the password box, model code 6 hides its alternate-function panel
// and model code 1 hides its PID groups. Clearing the code brings them back on the next block
// read.
TEST(FactoryCode, HidesTheAlternateFunctionsAndPidGroups) {
  EditorFixture six(6);
  six.select(0);
  six.readBlock();
  EXPECT_EQ(six.at("AddFuncPL").visible, true);
  six.editor.setFactoryCodeInPasswordBox(true);
  six.readBlock();
  EXPECT_EQ(six.at("AddFuncPL").visible, false);
  six.editor.setFactoryCodeInPasswordBox(false);
  six.readBlock();
  EXPECT_EQ(six.at("AddFuncPL").visible, true);

  EditorFixture one(1);
  one.select(0);
  one.editor.setFactoryCodeInPasswordBox(true);
  one.readBlock();
  EXPECT_EQ(one.at("PIDGroupBox").visible, false);
}

// The "Other" hidden password word shows the security panel only for model code 1 running PID.
// Other methods and other model codes leave it hidden.
TEST(PasswordBox, OtherWordShowsSecurityForModelOneAtPid) {
  struct Case {
    int model;
    int method;  // 0 PID, 1 ON/OFF, 2 manual
    bool security;
  };
  const Case cases[] = {
      {1, 0, true}, {1, 1, false}, {1, 2, false}, {0, 0, false}, {6, 0, false},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.model) + "/" + std::to_string(c.method);
    EditorFixture f(c.model);
    f.select(0);
    // Model code 0 reads its control method with kind 16, the others with kind 17.
    f.readBlock({{16, {{1, c.method}}}, {17, {{1, c.method}}}});
    EXPECT_EQ(f.at("SecurityPL").visible, false) << what;
    EditorContext ctx = f.editor.context();
    ShowPasswordWord(ctx, monitor::HiddenWord::Other);
    EXPECT_EQ(f.at("SecurityPL").visible, c.security) << what;
  }
}

// The panel reacts to the first kind 25 reply without any selection. In factory mode, model code 1
// shows both factory groups and model code 0 shows only the first. Model code 6 outside factory
// mode shows neither. Word 0 = 1 still selects item 1 of OutputType1 in every case.
TEST(FactoryControls, ShownByTheFirstFactoryReplyInFactoryMode) {
  struct Case {
    int model;
    bool factoryMode;
    bool groupOne;
    bool groupTwo;
  };
  const Case cases[] = {{1, true, true, true},
                        {0, true, true, false},
                        {6, false, false, false}};  // model code 6 reads them every time
  for (const auto& c : cases) {
    EditorFixture f(c.model);
    f.monitor.FactoryMode = c.factoryMode;
    f.reply(25, {{0, 1}});
    EXPECT_EQ(f.at("RTDOfs").visible, c.groupOne) << c.model;
    EXPECT_EQ(f.at("ClearBt1").visible, c.groupOne) << c.model;
    EXPECT_EQ(f.at("mVGain").visible, c.groupTwo) << c.model;
    EXPECT_EQ(f.at("OutputType1").itemIndex, 1) << c.model;
  }
  // Hiding the factory controls after they were shown must also reach the second group.
  EditorFixture f(1);
  f.monitor.FactoryMode = true;
  f.reply(25);
  f.editor.showFactoryControls(false);
  EXPECT_EQ(f.at("TCGain").visible, false);
}

// takeTouched hands over and clears the names changed since the last call. The first call empties
// whatever construction touched.
TEST(PanelShowing, TouchedNamesGoToTheBinder) {
  EditorFixture f(1);
  f.editor.panel().takeTouched();
  f.reply(19, {{0, 12}});
  const auto touched = f.editor.panel().takeTouched();
  EXPECT_NE(std::find(touched.begin(), touched.end(), "SV"), touched.end());
  // The monitor window's own controls are not the panel's to paint.
  EXPECT_EQ(std::find(touched.begin(), touched.end(), "ParaPL"), touched.end());
  EXPECT_EQ(std::find(touched.begin(), touched.end(), "FWVersion"), touched.end());
  // A second take with no reply in between is empty.
  EXPECT_TRUE(f.editor.panel().takeTouched().empty());
  f.reply(19, {{0, 12}});  // the same value again still repaints over typed text
  EXPECT_FALSE(f.editor.panel().takeTouched().empty());
}

// Model code 6 alarms. Alarm 1's mode (kind 15 word 0) is 0, so its standby panel is hidden. Alarm
// 3's hold panel needs alarm 3 fitted (hardware bit 10) and a nonzero mode in word 2. Its peak
// rows need only the fitting.
TEST(AlarmOptions, PanelsFollowModesOptionsAndAlarmThree) {
  struct Case {
    int hardware;
    int mode3;
    int options3;
    bool panels3;
    bool peaks3;
  };
  const Case cases[] = {{1 << 10, 1, 0x08, true, true},
                        {1 << 10, 0, 0x08, false, true},
                        {0, 1, 0x08, false, false}};  // no alarm 3 fitted
  for (const auto& c : cases) {
    EditorFixture f(6);
    f.select(0);
    f.readBlock({{15, {{0, 0}, {2, c.mode3}}},
                 {17, {{7, c.hardware}}},
                 {20, {{0, 0x08}, {2, c.options3}}}});
    EXPECT_EQ(f.at("ALMX1SbyPL").visible, false);  // alarm 1 disabled
    EXPECT_EQ(f.at("PeakHX1").visible, true);
    EXPECT_EQ(f.at("PeakLX2").visible, false);
    EXPECT_EQ(f.at("ALMX3HoldPL").visible, c.panels3) << c.hardware << "/" << c.mode3;
    EXPECT_EQ(f.at("PeakHX3").visible, c.peaks3) << c.hardware << "/" << c.mode3;
  }
}

// Word 0 of kind 22 chooses the SV source on model code 6. 0 shows none of the slope, wait, remote
// or Exec rows, 1 shows the slope rows, 2 the wait rows and Exec12PL, and 3 the remote rows.
TEST(SvControl, EachSourceShowsItsRows) {
  struct Case {
    int source;
    const char* shown;
    std::vector<const char*> hidden;
  };
  const Case cases[] = {
      {0, nullptr, {"SVSlope", "WaitTemper", "RemoteTop", "Exec9PL", "Exec10PL"}},
      {1, "SlopeUnit", {"StartPatternX", "RemoteOfs"}},
      {2, "WaitTemper", {"SVSlope", "RemoteBottom"}},
      {2, "Exec12PL", {"Exec10PL"}},
      {3, "RemoteTypeX", {"ProgStartSlope", "SVSlopeLb", "Exec9PL"}},
  };
  for (const auto& c : cases) {
    EditorFixture f(6);
    f.reply(22, {{0, c.source}});
    if (c.shown) {
      EXPECT_EQ(f.at(c.shown).visible, true) << c.source;
    }
    for (const char* name : c.hidden) EXPECT_EQ(f.at(name).visible, false) << c.source << name;
  }
}

// Kind 25 word 0 = 2 hides alarm 2's rows on model code 6.
TEST(OptionWord, InputsFittedAndCurrentOutputs) {
  EditorFixture f(6);
  f.reply(25, {{0, 2}});
  EXPECT_EQ(f.at("ALMX2Mode").visible, false);
  EXPECT_EQ(f.at("DLSetX2").visible, false);

  // Kind 29 word 0 carries option bits 0, 3 and 5. With HeatCoolMode 4 only the first
  // current-transformer row shows. Switching to HeatCoolMode 2 shows the second row's panel for
  // bit 3.
  f.slot().HeatCoolMode = 4;
  f.reply(29, {{0, (1 << 0) | (1 << 3) | (1 << 5)}});
  EXPECT_EQ(f.at("CT1MX").visible, true);
  EXPECT_EQ(f.at("CT2MX").visible, false);  // single control output
  EXPECT_EQ(f.at("Evt2MX").visible, true);
  EXPECT_EQ(f.at("Evt1MXLb").visible, false);
  EXPECT_EQ(f.at("Exec8PL").visible, false);

  f.slot().HeatCoolMode = 2;
  f.reply(29, {{0, 1 << 3}});
  EXPECT_EQ(f.at("CT2PL").visible, true);
}

// The decimal point belongs to each slot. After slot 0's model code 1 set the list to index 2,
// slot 1's model code 2 block sets its own DecimalCode to 1, so 1234 shows as "123.4" rather than
// with slot 0's point.
TEST(DecimalPointList, ModelTwoDoesNotInheritAnotherControllersPoint) {
  EditorFixture f(1);
  f.addSlot(1, 2, 8);
  f.select(0);
  f.readBlock({{15, {{4, 2}, {5, 2}}}});
  EXPECT_EQ(f.at("Pointer").itemIndex, 2);
  f.select(1);
  f.readBlock({{15, {{4, 1}}}, {19, {{0, 1234}}}});
  EXPECT_EQ(f.slot(1).DecimalCode, 1);
  EXPECT_EQ(f.at("SV").text, "123.4");
}

}  // namespace
}  // namespace velkor::params

namespace velkor::params {
namespace {

using testing::EditorFixture;

// The comments in this test state what each reply means. Kind 8 word 0 = 2 selects item 2 of the
// program display list, which replaces the SV box while the program runs.
TEST(ProgramDisplay, FollowsTheRunningProgramAndKeepsTheUsersChoice) {
  EditorFixture f(6);
  f.reply(2, {{0, 0x21}});  // "Com. Write" on, a program runs
  f.reply(4, {{1, 0x81}, {2, 0x0250}, {3, 1}});
  f.reply(8, {{0, 2}});  // showing its time left
  EXPECT_EQ(f.at("ProgDisp").visible, true);
  EXPECT_EQ(f.at("SV").visible, false);
  EXPECT_EQ(f.at("ProgDisp").itemIndex, 2);

  // The user picks "SV": written, and the list stays where the user put it while replies of
  // the old mode are still coming in.
  EXPECT_EQ(f.editor.commitListChoice("ProgDisp", 1).outcome, WriteOutcome::Written);
  // A reply still carrying the old display mode must not move the list back from the user's pick.
  f.reply(8, {{0, 2}});
  EXPECT_EQ(f.at("ProgDisp").itemIndex, 1);
  // A whole block read does not bring the SV box back.
  f.readBlock();
  EXPECT_EQ(f.at("SV").visible, false);
  EXPECT_EQ(f.at("ProgDisp").visible, true);

  // The program ends: the SV box comes back with the next reading.
  f.reply(4, {{1, 0x81}, {2, 0x0250}, {3, 0}});
  f.reply(3, {{0, 250}, {1, 300}});
  EXPECT_EQ(f.at("SV").visible, true);
  EXPECT_EQ(f.at("ProgDisp").visible, false);
}

// showProgramDisplay with a value swaps the list in for SV. std::nullopt swaps SV back, even after
// a block read has filled SV in the meantime.
TEST(ProgramDisplay, TakesThePlaceOfTheSetValueBox) {
  EditorFixture f(6);
  f.editor.showProgramDisplay(2);
  EXPECT_TRUE(f.editor.programDisplayShown());
  EXPECT_EQ(f.at("SV").visible, false);
  EXPECT_EQ(f.at("ProgDisp").itemIndex, 2);
  f.reply(19, {{0, 100}});  // a block read fills SV but leaves it behind the program display
  EXPECT_EQ(f.at("SV").visible, false);
  f.editor.showProgramDisplay(std::nullopt);
  EXPECT_EQ(f.at("SV").visible, true);
  EXPECT_EQ(f.at("ProgDisp").visible, false);
}

// PID groups open only on model code 6 with firmware 0x0250 or later. After a kind 2 reply, the
// PIDitemLb hint invites a double click only when they can open.
TEST(PidGroups, OnlyModelSixFromFirmware250) {
  struct Case {
    int model;
    int firmware;
    bool opens;
  };
  const Case cases[] = {{6, 0x0250, true}, {6, 0x0240, false}, {1, 0x0300, false}};
  for (const auto& c : cases) {
    EditorFixture f(c.model);
    f.monitor.Slots[0].FirmwareVersion = c.firmware;
    EXPECT_EQ(f.editor.canOpenPidGroups(), c.opens) << c.model << " " << c.firmware;
    f.reply(2);
    EXPECT_EQ(f.at("PIDitemLb").hint.valueOr(""), c.opens ? "Double Click to edit" : "");
  }
}

}  // namespace
}  // namespace velkor::params
