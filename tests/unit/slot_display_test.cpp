// The display rules of the monitor screen that need no engine.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "monitor/slot_display.h"

namespace velkor::monitor {
namespace {

// The code is the number of decimals: 123 with code 1 gives "12.3". Code 255 rounds to whole
// units, half away from zero: 125 gives "13" and 0xFFFB (-5) gives "- 1". Values up to 0xFFFF are
// read as signed 16-bit words, so 0xFFF6 is -10, shown "- 1.0" with a space after the minus; code
// 4 gives empty text, and the lowest int prints whole.
TEST(FormatReading, ByDecimalCode) {
  struct Case {
    int value, code;
    const char* text;
  };
  const Case cases[] = {
      {123, 1, "12.3"},
      {5, 2, "0.05"},
      {0xFFF6, 1, "- 1.0"},
      {126, 255, "13"},
      {125, 255, "13"},
      {124, 255, "12"},
      {0xFFFF, 0, "- 1"},
      {1000, 3, "1.000"},
      {7, 4, ""},
      {-5, 0, "- 5"},
      {0x7FFF, 0, "32767"},
      {0x8000, 0, "- 32768"},
      {0, 1, "0.0"},
      {1005, 3, "1.005"},
      {0xFFFB, 255, "- 1"},
      {9, 2, "0.09"},
      {1234, 2, "12.34"},
      {0xFFF1, 255, "- 2"},
      {-50, 1, "- 5.0"},  // fields held as ten times a negative word
      {std::numeric_limits<int>::min(), 0, "- 2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatReading(c.value, c.code), c.text) << c.value << " code " << c.code;
  }
}

// For model code 0 the byte is rearranged first: 0x30 becomes alarm 1 at 0x10 and alarm 2 at 0x02,
// and 0x08 and 0x04 map to the C and F lamps. Without rearranging, 0x08 reads as "F" and no unit
// bit gives "EU".
TEST(Leds, ModelCode0ByteIsRearrangedFirst) {
  // 0x30: alarm 1 and alarm 2 of a model code 0 controller.
  const int leds = canonicalLedByte(0x30, 0);
  EXPECT_TRUE(leds & 0x10);   // alarm 1
  EXPECT_TRUE(leds & 0x02);   // alarm 2
  EXPECT_FALSE(leds & 0x01);  // alarm 3
  EXPECT_EQ(unitTextOfLeds(canonicalLedByte(0x08, 0)), "C");
  EXPECT_EQ(unitTextOfLeds(canonicalLedByte(0x04, 0)), "F");
  // Other model codes keep the byte as it is.
  EXPECT_EQ(canonicalLedByte(0x30, 1), 0x30);
  EXPECT_EQ(unitTextOfLeds(0x08), "F");
  EXPECT_EQ(unitTextOfLeds(0x00), "EU");
  // Bits 0, 6 and 7 stay.
  EXPECT_EQ(canonicalLedByte(0xC1, 0), 0xC1);
}

// Only the low nibble counts: 1 and 2 wait, 3 is no connection, 4 and 6 are input errors, 5 over
// range, 7 memory failure; 8 and above give empty text.
TEST(PvStatus, TextByLowNibble) {
  const std::vector<std::pair<int, const char*>> cases = {{0x8001, "Waiting..."},
                                                          {0x8002, "Waiting..."},
                                                          {0x8003, "No connect"},
                                                          {0x8004, "Input error"},
                                                          {0x8006, "Input error"},
                                                          {0x8005, "Over range"},
                                                          {0x8007, "Memory fail"},
                                                          {0x8008, ""},
                                                          {0x800F, ""}};
  for (const auto& [status, text] : cases) EXPECT_EQ(pvStatusText(status), text) << status;
}

// The expected flags follow OutputLook's declaration order: out1, out2, alarm1, alarm2, alarm3,
// out1Cooling, out2Cooling. For model code 6, firmware 0x170 with hardware option 0x04 shows Out1
// and alarm 3, while 0x169 with no option hides both.
TEST(Outputs, VisibilityAndColoursByModel) {
  struct Case {
    int model;
    SlotDisplay slot;
    int firmware;
    int hardwareOptions;
    OutputLook look;
  };
  SlotDisplay hc1;
  hc1.HeatCoolMode = 1;
  SlotDisplay hc3;
  hc3.HeatCoolMode = 3;
  SlotDisplay alarmOut1;
  alarmOut1.Out1Function = 2;
  alarmOut1.Out2Function = 1;
  SlotDisplay single6;
  single6.HeatCoolMode = 4;
  SlotDisplay heatCool6;
  heatCool6.HeatCoolMode = 2;
  const Case cases[] = {
      // model 1, one control output: Out1 only, cooling, and the third alarm
      {1, hc1, 0, 0, {true, false, true, true, true, true, false}},
      // model 1, two outputs: Out1 cooling, Out2 heating
      {1, hc3, 0, 0, {true, true, true, true, false, true, false}},
      // model 2, output 1 used as an alarm
      {2, alarmOut1, 0, 0, {false, true, true, false, false, true, true}},
      // model 0 has no second output
      {0, SlotDisplay{}, 0, 0, {true, false, true, true, false, false, true}},
      // model 6: Out1 needs the hardware option, single output hides Out2, alarm 3 from 1.70
      {6, single6, 0x170, 0x04, {true, false, true, true, true, false, false}},
      {6, single6, 0x169, 0x00, {false, false, true, true, false, false, false}},
      {6, heatCool6, 0x170, 0x04, {true, true, true, true, false, false, true}},
  };
  // Each flag is compared on its own so that a failure names the flag that differs.
  for (const Case& c : cases) {
    const OutputLook l = outputLook(c.model, c.slot, c.firmware, c.hardwareOptions);
    SCOPED_TRACE(testing::Message() << "model " << c.model << " mode " << c.slot.HeatCoolMode);
    EXPECT_EQ(l.out1, c.look.out1);
    EXPECT_EQ(l.out2, c.look.out2);
    EXPECT_EQ(l.alarm1, c.look.alarm1);
    EXPECT_EQ(l.alarm2, c.look.alarm2);
    EXPECT_EQ(l.alarm3, c.look.alarm3);
    EXPECT_EQ(l.out1Cooling, c.look.out1Cooling);
    EXPECT_EQ(l.out2Cooling, c.look.out2Cooling);
  }
}

// The vector's first element picks the mode. Mode 0 shows elements 4 and 3 as "03-05". Mode 1
// shows SvRaw, or ProgramSv when the flag is set, scaled by DecimalCode. Mode 2 takes hours from
// the minutes (125 / 60 = 2) and minutes and seconds from the seconds (3725 % 3600 = 125, so
// 02:05). Unknown modes give empty text, and an empty vector gives "00-00".
TEST(ProgramStatus, TextByDisplayMode) {
  SlotDisplay slot;
  slot.DecimalCode = 1;
  slot.SvRaw = 250;
  slot.ProgramSv = 1234;
  const std::vector<int> patternStep{0, 0, 0, 5, 3};
  EXPECT_EQ(programStatusText(patternStep, slot, false), "03-05");
  const std::vector<int> sv{1};
  EXPECT_EQ(programStatusText(sv, slot, false), "25.0");
  EXPECT_EQ(programStatusText(sv, slot, true), "123.4");
  // 125 minutes and 3725 seconds: hours from the minutes, the rest from the seconds.
  const std::vector<int> timeLeft{2, 3725, 125};
  EXPECT_EQ(programStatusText(timeLeft, slot, false), "02:02:05");
  const std::vector<int> other{7};
  EXPECT_EQ(programStatusText(other, slot, false), "");
  EXPECT_EQ(programStatusText({}, slot, false), "00-00");
}

// The argument is 65 plus the model code: 65 keeps picture A without the third alarm or Out2, 66,
// 67 and 71 set every flag, and only 71 shows the PID set; an unknown family changes nothing and
// hides the PID set.
TEST(FrontPanel, ArrangementByFamily) {
  EXPECT_FALSE(frontPanelArrangement(65).pictureB);
  EXPECT_FALSE(frontPanelArrangement(65).thirdAlarmAndOut2);
  for (int model : {1, 2, 6}) {
    const auto a = frontPanelArrangement(65 + model);
    EXPECT_TRUE(a.changesPicture && a.pictureB && a.thirdAlarmAndOut2 && a.lampsMovedLeft);
    EXPECT_EQ(a.hidePidSet, model != 6);
  }
  EXPECT_FALSE(frontPanelArrangement(kUnknownFamily).changesPicture);
  EXPECT_TRUE(frontPanelArrangement(kUnknownFamily).hidePidSet);
}

// Matching is exact: case and a leading space both turn a word into Other.
TEST(HiddenWords, ExactWholeText) {
  EXPECT_EQ(hiddenWordOf("QPW"), HiddenWord::Factory);
  EXPECT_EQ(hiddenWordOf("qpw"), HiddenWord::Other);
  EXPECT_EQ(hiddenWordOf(" QPW"), HiddenWord::Other);
  EXPECT_EQ(hiddenWordOf("trace up"), HiddenWord::TraceUp);
  EXPECT_EQ(hiddenWordOf("trace out"), HiddenWord::TraceOut);
  EXPECT_EQ(hiddenWordOf("TRACE UP"), HiddenWord::Other);
  EXPECT_TRUE(factoryModeAllowed(2, 0));
  EXPECT_TRUE(factoryModeAllowed(1, 1));
  EXPECT_FALSE(factoryModeAllowed(6, 255));
}

// Sizes scale by height / 658: 26 at 1316 doubles to 52, and 10 at 600 gives 9.12, shown as 9.
// Device menu numbers count from 1, so index 2 is "DEVICE 3".
TEST(Scale, FontSizesFollowTheDisplayHeight) {
  EXPECT_EQ(scaledFontSize(26, 658), 26);
  EXPECT_EQ(scaledFontSize(26, 1316), 52);
  EXPECT_EQ(scaledFontSize(10, 600), 9);
  EXPECT_EQ(deviceMenuText(2, true), "DEVICE 3 (ACTIVE)");
  EXPECT_EQ(deviceMenuText(0, false), "DEVICE 1");
}

// The high byte prints in decimal and the low byte as two hex digits: 0x0A0F gives "10.0F".
TEST(SlotDisplay, FirmwareVersionText) {
  EXPECT_EQ(firmwareVersionText(0x0250), "F/W Version 2.50");
  EXPECT_EQ(firmwareVersionText(0x0170), "F/W Version 1.70");
  EXPECT_EQ(firmwareVersionText(0x0A0F), "F/W Version 10.0F");
}

}  // namespace
}  // namespace velkor::monitor
