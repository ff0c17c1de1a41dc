// Reply words of each kind and model code into the editor's fields and the panel's controls.
#include <gtest/gtest.h>

#include "params_fixture.h"

namespace velkor::params {
namespace {

using testing::EditorFixture;

// SV word 1234 is shown by the decimal code: one decimal gives "123.4" and two give "12.34". For
// models 1 and 6 the code comes from kind 15 words 4 and 5. For model 0 it comes from the input
// type in kind 16 word 0. For model 1 without decimals, unit word 1 shows tenths whole ("123") and
// unit word 2 shows the raw "1234".
TEST(DecimalCode, FollowsTheControllerOrItsInputType) {
  struct Case {
    const char* what;
    int model;
    // Reply kind mapped to word index and value, as readBlock takes it.
    std::map<int, std::map<int, int>> words;
    const char* sv;
  };
  const Case cases[] = {
      {"model 1, no decimals, unit C: tenths shown whole",
       1,
       {{15, {{4, 1}, {5, 0}}}, {19, {{0, 1234}}}},
       "123"},
      {"model 1, one decimal", 1, {{15, {{4, 1}, {5, 1}}}, {19, {{0, 1234}}}}, "123.4"},
      {"model 1, no decimals, unit EU", 1, {{15, {{4, 2}, {5, 0}}}, {19, {{0, 1234}}}}, "1234"},
      {"model 6, two decimals", 6, {{15, {{4, 2}, {5, 2}}}, {19, {{0, 1234}}}}, "12.34"},
      {"model 0, J-Type2 has one decimal", 0, {{16, {{0, 3}}}, {19, {{0, 1234}}}}, "123.4"},
      {"model 0, K-Type1 shows whole units", 0, {{16, {{0, 0}}}, {19, {{0, 1234}}}}, "123"},
      {"model 2, decimals chosen by the user, unit C",
       2,
       {{15, {{4, 1}}}, {19, {{0, 1234}}}},
       "123.4"},
  };
  // Each case gets a fresh fixture, and slot 0 is selected before the block is read so that the SV
  // box belongs to that slot.
  for (const auto& c : cases) {
    EditorFixture f(c.model);
    f.select(0);
    f.readBlock(c.words);
    EXPECT_EQ(f.at("SV").text, c.sv) << c.what;
  }
}

// The kind 1 reply alone must set DecimalCode. Presetting it to 7, which no case expects, makes a
// reply that leaves the code alone fail. For example, model 0 with word 1 at 3 gives 1 and with
// word 1 at 0 gives 255.
TEST(DecimalCode, IdentificationFollowUpSetsIt) {
  struct Case {
    int model;
    int w0;
    int w1;
    int code;
  };
  const Case cases[] = {{0, 0, 3, 1}, {0, 0, 0, 255}, {1, 1, 0, 255},
                        {1, 2, 0, 0}, {6, 1, 2, 2},   {2, 0x40, 0, 1}};
  for (const auto& c : cases) {
    EditorFixture f(c.model);
    f.slot().DecimalCode = 7;
    std::map<int, int> words{{0, c.w0}};
    if (c.model != 2) words[1] = c.w1;  // model code 2 answers one word
    f.reply(1, words);
    EXPECT_EQ(f.slot().DecimalCode, c.code) << "model " << c.model;
  }
}

TEST(LiveState, ModelZeroHeatCoolFromIdentificationFollowUp) {
  EditorFixture f(0);
  f.reply(1, {{0, 0x04}});
  EXPECT_EQ(f.slot().HeatCoolMode, 1);
}

// Kind 15 word 5 at 3 widens the SV and remote boxes to six characters; at 1 the PID SV box takes
// five.
TEST(Model6Display, LongerSetValueBoxesWithThreeDecimals) {
  EditorFixture f(6);
  f.reply(15, {{5, 3}});
  EXPECT_EQ(f.at("SV").maxLength, 6);
  EXPECT_EQ(f.at("RemoteBottom").maxLength, 6);
  f.reply(15, {{5, 1}});
  EXPECT_EQ(f.at("PidSV").maxLength, 5);
}

TEST(LockAndRunState, ListsShowTheDecodedItem) {
  struct Case {
    int model;
    int kind;
    int word;
    int value;
    const char* list;
    int index;
  };
  // Lock is read from kind 17 word 6 for models 1 and 6 and from kind 15 word 0 for model 0.
  // Run/stop is read from kind 15 word 3, or kind 17 word 1 for model 0. For example, lock value
  // 11 selects item 2 and run value 4 selects item 0.
  const Case cases[] = {
      {1, 17, 6, 11, "LockStatus", 2},  {1, 17, 6, 1, "LockStatus", 1},
      {6, 17, 6, 11, "LockStatusX", 2}, {0, 15, 0, 2, "LockStatus", 1},
      {1, 15, 3, 4, "RunStop", 0},      {6, 15, 3, 4, "RunStopX", 0},
      {6, 15, 3, 3, "RunStopX", 3},     {0, 17, 1, 4, "RunStop", 0},
      {1, 15, 3, 9, "RunStop", -1},  // beyond the list: no selection, no message
  };
  for (const auto& c : cases) {
    EditorFixture f(c.model);
    f.reply(c.kind, {{c.word, c.value}});
    EXPECT_EQ(f.at(c.list).itemIndex, c.index)
        << "model " << c.model << " kind " << c.kind << " value " << c.value;
  }
}

// The lock word is 0, yet item 2 is shown, so the index follows the fixture's second argument and
// not the word.
TEST(LockState, ModelTwoFollowsTheSecurityLevel) {
  EditorFixture f(2, 4);
  f.reply(17, {{6, 0}});
  EXPECT_EQ(f.at("LockStatus").itemIndex, 2);
}

// With kind 17 word 7 bit 3 (0x0008) set, the list has six items and value 7 selects nothing. With
// the bit clear, "Heat" and "Cool" are appended as items 6 and 7, and the same value selects
// "Cool".
TEST(HardwareOptions, SingleOutputItemsComeAndGoWithBit3) {
  EditorFixture f(6);
  f.addSlot(1, 6);
  f.reply(17, {{2, 7}, {7, 0x0008}});
  EXPECT_EQ(f.editor.panel().items("HeatCoolX").size(), 6u);
  EXPECT_EQ(f.at("HeatCoolX").itemIndex, -1);  // "Cool" is not on offer

  f.select(1);
  f.reply(17, {{2, 7}, {7, 0}});
  const auto items = f.editor.panel().items("HeatCoolX");
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[6], "Heat");
  EXPECT_EQ(items[7], "Cool");
  EXPECT_EQ(f.at("HeatCoolX").itemIndex, 7);

  f.reply(17, {{7, 0}});  // already there: not appended twice
  EXPECT_EQ(f.editor.panel().items("HeatCoolX").size(), 8u);
}

// Option bit 0 hides the output 1 trims. Bit 1 or 0x400 hides the output 2 trims, and 0x403 hides
// both.
TEST(HardwareOptions, TrimsOfMissingOutputsHidden) {
  struct Case {
    int options;
    bool out1;
    bool out2;
  };
  const Case cases[] = {{0, true, true},
                        {0x01, false, true},
                        {0x02, true, false},
                        {0x400, true, false},
                        {0x403, false, false}};
  for (const auto& c : cases) {
    EditorFixture f(6);
    f.reply(17, {{7, c.options}});
    EXPECT_EQ(f.at("CurrX1Hi").visible, c.out1) << c.options;
    EXPECT_EQ(f.at("CurrX1Lb").visible, c.out1) << c.options;
    EXPECT_EQ(f.at("CurrX2Lo").visible, c.out2) << c.options;
  }
}

// The flag is cleared before each reply, so it ends true only when that reply asked for the block
// to be read again. Models 0 and 1 report a change with bit 0 clear (0x80 against 0x81). Model 6
// reports one with bit 7 clear (0x01 against 0x81). Model 2 never does, and neither does a slot
// other than the selected one.
TEST(ChangeDetection, LocalChangesOfTheSelectedControllerReadTheBlockAgain) {
  struct Case {
    const char* what;
    int model;
    int kind;
    std::map<int, int> words;
    int slot;
    bool refresh;
  };
  const Case cases[] = {
      {"model 0 change bit clear", 0, 4, {{5, 0x80}}, 0, true},
      {"model 0 no change", 0, 4, {{5, 0x81}}, 0, false},
      {"model 0 kind 6", 0, 6, {{1, 0x00}}, 0, true},
      {"model 1 change bit clear", 1, 4, {{1, 0x80}}, 0, true},
      {"model 1 no change", 1, 4, {{1, 0x81}}, 0, false},
      {"model 6 uses bit 7", 6, 4, {{1, 0x01}}, 0, true},
      {"model 6 no change", 6, 4, {{1, 0x81}}, 0, false},
      {"model 6 kind 6", 6, 6, {{6, 0x01}}, 0, true},
      {"model 2 never", 2, 4, {{1, 0x00}}, 0, false},
      {"another slot", 1, 4, {{1, 0x80}}, 1, false},
      {"model 0 run state changed", 0, 4, {{1, 1}, {5, 0x81}}, 0, true},
      {"model 1 auto-tuning started", 1, 6, {{4, 1}, {6, 0x81}}, 0, true},
      {"model 0 auto-tuning started", 0, 2, {{1, 1}}, 0, true},
      {"another slot's run state", 1, 6, {{0, 1}, {6, 0x81}}, 1, false},
  };
  // The second slot of the same model exists so that the cases on slot 1 reach a connected
  // controller that is not selected.
  for (const auto& c : cases) {
    EditorFixture f(c.model);
    f.addSlot(1, c.model);
    f.monitor.RefreshParameters = false;
    f.reply(c.kind, c.words, c.slot);
    EXPECT_EQ(f.monitor.RefreshParameters, c.refresh) << c.what;
  }
}

// The first reply records run state 1. Repeating it must not ask for a read, while the change to 3
// must ask for one and store the new state.
TEST(ChangeDetection, UnchangedRunStateDoesNotReadAgain) {
  EditorFixture f(0);
  f.reply(4, {{1, 1}, {5, 0x81}});
  f.monitor.RefreshParameters = false;
  f.reply(4, {{1, 1}, {5, 0x81}});
  EXPECT_FALSE(f.monitor.RefreshParameters);
  f.reply(4, {{1, 3}, {5, 0x81}});
  EXPECT_TRUE(f.monitor.RefreshParameters);
  EXPECT_EQ(f.slot().RunState, 3);
}

// Word 0 at 0x21 sets both the write enable and the running program. A later kind 4 reply with
// word 3 at 0 clears the program, and kind 3 words 2 and 3 carry the two output levels.
TEST(LiveState, FieldsTheEngineAndPanelNeed) {
  EditorFixture f(1);
  f.reply(2, {{0, 0x21}, {3, 2}});
  EXPECT_EQ(f.slot().ComWriteEnabled, 1);
  EXPECT_EQ(f.monitor.Slots[0].ProgramRunning, 1);
  EXPECT_EQ(f.slot().HeatCoolMode, 2);

  f.reply(4, {{1, 0x81}, {2, 0x0250}, {3, 0}});
  EXPECT_EQ(f.monitor.Slots[0].FirmwareVersion, 0x0250);
  EXPECT_EQ(f.monitor.Slots[0].ProgramRunning, 0);

  f.reply(3, {{2, 400}, {3, 600}});
  EXPECT_EQ(f.slot().Out1Level, 400);
  EXPECT_EQ(f.slot().Out2Level, 600);
}

// ProgramRunning is preset to 5 so that the clearing by this reply is seen. Word 6 at 45 becomes
// Out1Level 450, ten times the reply word.
TEST(LiveState, ModelZeroStatusWords) {
  EditorFixture f(0);
  f.monitor.Slots[0].ProgramRunning = 5;
  f.reply(4, {{0, 3}, {2, 1}, {3, 0x0170}, {5, 0x81}, {6, 45}});
  EXPECT_EQ(f.slot().HeatCoolMode, 3);
  EXPECT_EQ(f.slot().ComWriteEnabled, 1);
  EXPECT_EQ(f.monitor.Slots[0].FirmwareVersion, 0x0170);
  EXPECT_EQ(f.slot().Out1Level, 450);
  EXPECT_EQ(f.monitor.Slots[0].ProgramRunning, 0);
}

// The fixture's second argument separates the two cases: at 8 the output uses are taken from kind
// 2 words 0 and 5, while at 2 Out1Function stays 0. In the locked case, kind 4 word 0 at 0x10 also
// clears the running program.
TEST(LiveState, ModelTwoOutputUsesOnlyWhenUnlocked) {
  EditorFixture unlocked(2, 8);
  unlocked.reply(2, {{0, 2}, {5, 1}});
  EXPECT_EQ(unlocked.slot().Out1Function, 2);
  EXPECT_EQ(unlocked.slot().Out2Function, 1);

  EditorFixture locked(2, 2);
  locked.monitor.Slots[0].ProgramRunning = 1;
  locked.reply(2, {{0, 2}});
  locked.reply(4, {{0, 0x10}});
  EXPECT_EQ(locked.slot().Out1Function, 0);
  EXPECT_EQ(locked.monitor.Slots[0].ProgramRunning, 0);
}

// Each reply is rejected by the decoder for being too short, empty, for an absent slot or of a
// kind model 1 never receives. Fed the same replies, the editor must leave the block field and the
// SV text unchanged and name no unknown control.
TEST(Replies, ShortOrForeignRepliesChangeNothing) {
  EditorFixture f(1);
  const std::vector<int> threeWords{5, 6, 7};
  auto reply = [&](int slot, int kind, const std::vector<int>& words) {
    return monitor::decodePollReply(f.monitor, slot, monitor::Kind(kind), words);
  };
  EXPECT_FALSE(reply(0, 17, threeWords));
  f.editor.pollReply(0, monitor::Kind{17}, threeWords);
  EXPECT_EQ(f.block().InputType, 0);
  EXPECT_FALSE(reply(0, 19, {}));
  f.editor.pollReply(0, monitor::Kind{19}, {});
  EXPECT_EQ(f.at("SV").text, "0");
  EXPECT_FALSE(reply(7, 19, threeWords));  // no such slot
  f.editor.pollReply(7, monitor::Kind{19}, threeWords);
  EXPECT_FALSE(reply(0, 27, threeWords));  // a kind model code 1 is never sent
  f.editor.pollReply(0, monitor::Kind{27}, threeWords);
  EXPECT_TRUE(f.editor.panel().unknownNames().empty());
}

// 0xFFFB (−5) and 0xFFCE (−50) are negative as signed 16-bit words, and their shown values must
// keep the sign through the tenfold scaling. Kind 18 word 1 at 0 selects the PD offset box as the
// one in front.
TEST(ModelZeroBlock, TenfoldFieldsKeepTheirSign) {
  EditorFixture f(0);
  f.readBlock({{16, {{1, 2}, {3, 0xFFFB}, {4, 0xFFCE}}}, {17, {{6, 50}}}, {18, {{1, 0}, {6, 12}}}});
  EXPECT_EQ(f.block().PdOffset, -50);
  EXPECT_EQ(f.at("PDOffset").text, "- 5.0");
  EXPECT_EQ(f.at("PVTune").text, "- 5.0");
  EXPECT_EQ(f.at("IOffset").text, "12.0");
  EXPECT_EQ(f.at("OUTQ1").text, "50");      // manual output of model code 0 in whole percent
  EXPECT_EQ(f.at("PDOffset").front, true);  // no integral action: the PD offset is in front
}

// At the fixture's second argument of 4, the output 1 use also reaches the slot's Out1Function,
// unlike the locked case at 2 above.
TEST(ModelTwoBlock, OutputUsesAndLock) {
  EditorFixture f(2, 4);
  f.reply(17, {{2, 2}, {7, 1}});
  EXPECT_EQ(f.block().Output1Use, 2);
  EXPECT_EQ(f.at("Out1Sel").itemIndex, 2);
  EXPECT_EQ(f.at("Out2Sel").itemIndex, 1);
  EXPECT_EQ(f.slot().Out1Function, 2);
}

// Kind 24 word 0 picks a PID set, and kind 32 word 0 stores its SV at that index. Set 6 is the
// automatic entry, labelled "PID SV(auto)", and set 2 is labelled "PID SV2". Set 40 has no entry,
// so 999 must land in no slot of the table.
TEST(PidSets, AutomaticChoiceHasItsOwnEntry) {
  EditorFixture f(6);
  f.reply(24, {{0, 2}});
  f.reply(32, {{0, 300}});
  f.reply(24, {{0, 6}});
  f.reply(32, {{0, 500}});
  EXPECT_EQ(f.slot().PidSetSv[2], 300);
  EXPECT_EQ(f.slot().PidSetSv[6], 500);
  EXPECT_EQ(f.at("PIDitemX").itemIndex, 6);
  EXPECT_EQ(f.at("PidSVLb").text, "PID SV(auto)");

  f.reply(24, {{0, 2}});
  f.reply(32, {{0, 300}});
  EXPECT_EQ(f.at("PidSVLb").text, "PID SV2");

  f.reply(24, {{0, 40}});  // a set the table has no entry for
  f.reply(32, {{0, 999}});
  for (int sv : f.slot().PidSetSv) EXPECT_NE(sv, 999);
}

TEST(PidSets, ModelOneGroupList) {
  EditorFixture f(1);
  f.reply(24, {{0, 3}});
  EXPECT_EQ(f.at("PIDGroup").itemIndex, 3);
}

// Each kind from 33 up fills eight consecutive group entries. For example, kind 36 starts at (36 −
// 33) × 8 = 24, so its word 5 is entry 29.
TEST(PidSets, GroupTableInRegisterOrder) {
  EditorFixture f(6);
  f.reply(33, {{0, 11}, {7, 17}});
  f.reply(34, {{0, 18}});
  f.reply(36, {{5, 29}});
  EXPECT_EQ(f.block().PidGroups[0], 11);   // 0x1130: set 0 SV
  EXPECT_EQ(f.block().PidGroups[7], 17);   // 0x1137: set 1 Ti
  EXPECT_EQ(f.block().PidGroups[8], 18);   // 0x1138: set 1 Td
  EXPECT_EQ(f.block().PidGroups[29], 29);  // 0x114D: set 5 I offset
}

// Slot 1's peak of 456 arrives while slot 0 is selected and must not replace 123, which is shown
// in tenths as "12.3".
TEST(AlarmPeaks, OnlyTheSelectedControllerIsShown) {
  EditorFixture f(6);
  f.addSlot(1, 6);
  f.reply(7, {{0, 123}}, 0);
  f.reply(7, {{0, 456}}, 1);
  EXPECT_EQ(f.block().AlarmPeak[0], 123);
  EXPECT_EQ(f.at("PeakHX1").text, "12.3");
}

// Kind 15 sets one decimal first, so SV-scaled words such as 9999 show as "999.9". Coefficients
// are in hundredths (150 is "1.50") and dead bands in tenths (25 is "2.5"). Kind 16 word 7 bits 8
// and 9 turn Exec8PL and Exec9PL purple. Kind 20 word 0 at 0x0109 keeps only its low byte 0x09.
TEST(Model6Block, FieldsAndScalings) {
  EditorFixture f(6);
  f.reply(15, {{4, 1}, {5, 1}});
  f.reply(16, {{1, 150}, {2, 25}, {5, 455}, {7, (1 << 8) | (1 << 9)}});
  f.reply(17, {{3, 200}});
  f.reply(20, {{0, 0x0109}, {3, 30}});
  f.reply(21, {{4, 1234}});
  f.reply(23, {{0, 1500}, {1, 150}, {2, 7}, {3, 0x02}, {6, 1}});
  f.reply(27, {{0, 55}, {4, 3}, {6, 9999}});
  f.reply(31, {{0, 1000}, {4, 25}, {5, 120}});
  EXPECT_EQ(f.at("Coeff").text, "1.50");
  EXPECT_EQ(f.at("DeadBand1").text, "2.5");
  EXPECT_EQ(f.at("DeadBand2").text, "2.5");
  EXPECT_EQ(f.at("OUTQ1").text, "45.5");
  EXPECT_EQ(f.at("Exec8PL").colour, Colour::Purple);
  EXPECT_EQ(f.at("Exec9PL").colour, Colour::Purple);
  EXPECT_EQ(f.at("Exec10PL").colour, Colour::ButtonFace);
  EXPECT_EQ(f.at("SlopeUnit").itemIndex, 1);
  EXPECT_EQ(f.at("HCPeriod1").text, "20.0");
  EXPECT_EQ(f.at("HCPeriodPID1").text, "20.0");
  EXPECT_EQ(f.block().AlarmOptions1, 0x09);  // low byte only
  EXPECT_EQ(f.at("ALMX1SbyPL").colour, Colour::Purple);
  EXPECT_EQ(f.at("ALMX1PeakPL").colour, Colour::Purple);
  EXPECT_EQ(f.at("ALMX1InvPL").colour, Colour::ButtonFace);
  EXPECT_EQ(f.at("DLSetX1").text, "30");
  EXPECT_EQ(f.at("CurrX3Hi").text, "1234");
  EXPECT_EQ(f.at("PVGainX").text, "1.500");
  EXPECT_EQ(f.at("PVFilterRange").text, "1.50");
  EXPECT_EQ(f.at("Out1InvPL").colour, Colour::ButtonFace);
  EXPECT_EQ(f.at("Out2InvPL").colour, Colour::Purple);
  EXPECT_EQ(f.at("ATXLb").text, "Self tuning");
  EXPECT_EQ(f.at("FuzzyDeadband").text, "5.5");
  EXPECT_EQ(f.at("CT1MX").itemIndex, 1);  // any non-zero word is the large transformer
  EXPECT_EQ(f.at("RemoteTop").text, "999.9");
  EXPECT_EQ(f.at("Out1LimitH").text, "100.0");
  EXPECT_EQ(f.at("WaitTemper").text, "2.5");
  EXPECT_EQ(f.at("WaitTime").text, "120");
}

}  // namespace
}  // namespace velkor::params
