// The monitor screen's rules as the engine drives them: what each control shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comm/messages.h"
#include "monitor/monitor_screen.h"
#include "monitor/poll_decoder.h"
#include "monitor_harness.h"

namespace velkor::monitor {
namespace {

using testing::Bytes;

// An engine on a recording line, reporting to the screen.
struct Screen {
  // The members are built in declaration order, so state, line and screen all exist before the
  // engine that holds them is constructed.
  Screen() : screen(state), engine(state, line, screen) {
    engine.reset();
    screen.windowShown();
  }
  // The password box as the window hands it on.
  void password(std::string_view text) {
    // Only a value returned by passwordEntered reaches the engine. A refused word or a trace
    // command leaves the engine's factory mode as it was.
    if (const auto factoryMode = screen.passwordEntered(text)) engine.setFactoryMode(*factoryMode);
  }

  // Looks a control up by name in the screen's control set, so tests can check any property of it
  // after the engine has run.
  const ControlState& operator[](std::string_view name) const {
    return screen.controls().get(name);
  }
  // toggleSlot connects an idle slot and cancels a connected one. Passing the same slot a second
  // time therefore disconnects it, as the cancelling tests do.
  void connect(std::initializer_list<int> slots) {
    for (int s : slots) engine.toggleSlot(s, addresses);
  }
  // A slot identified with a model code, as if its kind 0 and 1 replies had come.
  void identified(int slot, int model, std::vector<int> status = {0, 1}) {
    // The family tag is the model code plus 65. For example, model 1 gives 66, the tag the
    // scheduler expects for a model code 1 device. A kind 1 reply then follows, as a real
    // identification would.
    state.Slots[slot].FamilyTag = 65 + model;
    screen.slotIdentified(slot);
    reply(slot, 1, status);
  }
  // A poll reply as the engine hands it on: decoded into the slot record, then shown. Words
  // not given are 0, up to the count the request asks for.
  void reply(int slot, int number, std::vector<int> words) {
    const auto kind = static_cast<monitor::Kind>(number);
    // Pads with zeros up to the count the kind expects but never cuts a longer list. A short list
    // like {250, 300} for kind 3 still decodes, whereas an unpadded one-word reply is rejected.
    words.resize(std::max<std::size_t>(words.size(), expectedWords(state, slot, kind)), 0);
    // Decoding comes first so that pollReply formats the slot record this reply has just updated.
    decodePollReply(state, slot, kind, words);
    screen.pollReply(slot, kind, words);
  }

  // These are the bus addresses for slots 0 to 3. Slot 2 is polled at 13, and a reply from 11
  // belongs to slot 0.
  std::array<int, kSlotCount> addresses{11, 12, 13, 14};
  MonitorState state;
  testing::RecordingLine line;
  MonitorScreen screen;
  MonitorEngine engine;
};

TEST(SlotLook, ConnectingSlot2FirstSelectsIt) {
  Screen s;
  s.connect({2});
  EXPECT_EQ(s.state.SelectedSlot, 2);
  EXPECT_EQ(s["SelPanel2"].colour, Colour::Yellow);
  EXPECT_EQ(s["RunLED2"].colour, Colour::Lime);
  EXPECT_EQ(s["RunBt2"].text, "Cancel");
  EXPECT_EQ(s["Device21"].text, "DEVICE 3 (ACTIVE)");
  EXPECT_EQ(s["Adr2Lb"].colour, Colour::SkyBlue);
  EXPECT_EQ(s["FILE1"].enabled, true);
  EXPECT_EQ(s["SETTING1"].checked, true);
  ASSERT_FALSE(s.line.sent.empty());
  // 13 is addresses[2], so the first request after connecting went to slot 2's controller.
  EXPECT_EQ(s.line.sent.back().request.address, 13);
  EXPECT_EQ(s["SelPanel0"].colour, Colour::Silver);
}

TEST(SlotLook, CancellingTheSelectedSlotSelectsTheNextInTurn) {
  Screen s;
  s.connect({0, 1, 3});
  s.engine.selectSlot(1);
  EXPECT_EQ(s["SelPanel1"].colour, Colour::Yellow);
  EXPECT_EQ(s["SelPanel0"].colour, Colour::Silver);
  // Slot 0 is also connected, but the selection moves on to slot 3, the one after the cancelled
  // slot.
  s.connect({1});  // cancel
  EXPECT_EQ(s.state.SelectedSlot, 3);
  EXPECT_EQ(s["SelPanel3"].colour, Colour::Yellow);
  EXPECT_EQ(s["SelPanel1"].colour, Colour::Silver);
  EXPECT_EQ(s["RunLED1"].colour, Colour::Gray);
  EXPECT_EQ(s["RunBt1"].text, "Connect");
  EXPECT_EQ(s["Device11"].text, "DEVICE 2");
  EXPECT_EQ(s["PV1"].text, "0");
}

TEST(SlotLook, CancellingTheLastSlotClosesTheMenus) {
  Screen s;
  s.connect({0});
  s.connect({0});
  EXPECT_EQ(s["FILE1"].enabled, false);
  EXPECT_EQ(s["PARAMETERS1"].enabled, false);
  EXPECT_EQ(s["SETTING1"].checked, false);
  // With no slot left connected, the selection is empty. The next slot connected, 3 here, becomes
  // selected again.
  EXPECT_EQ(s.state.SelectedSlot, kNoSlot);
  s.connect({3});
  EXPECT_EQ(s.state.SelectedSlot, 3);
  EXPECT_EQ(s["SelPanel3"].colour, Colour::Yellow);
}

TEST(Readings, PvStatusWordsOfModelCode1) {
  struct Case {
    int pv;
    const char* text;
    bool status;
  };
  // The two status words show as centred text in the smaller font. 0x7FFF is read as 32767 tenths
  // and shows right-aligned as 3276.7. The SV word 250 shows as 25.0.
  const Case cases[] = {
      {0x8003, "No connect", true}, {0x8008, "", true}, {0x7FFF, "3276.7", false}};
  for (const Case& c : cases) {
    Screen s;
    s.connect({0});
    s.identified(0, 1, {0, 1});
    s.reply(0, 3, std::vector<int>{c.pv, 250, 0, 0});
    EXPECT_EQ(s["PV0"].text, c.text);
    EXPECT_EQ(s["PVDisp"].text, c.text);
    EXPECT_EQ(s["PVDisp"].align, c.status ? Align::Centre : Align::Right);
    EXPECT_EQ(s["PV0"].fontSize, scaledFontSize(c.status ? 8 : 10, kDesignHeight));
    EXPECT_EQ(s["SV0"].text, "25.0");
  }
}

TEST(Readings, DecimalsFollowTheBlockReadOfTheSelectedController) {
  // A model code 1 controller in "EU" with one decimal; the block read reports two.
  Screen s;
  s.connect({0});
  s.identified(0, 1, {0, 1});
  s.reply(0, 3, {1234, 500, 0, 0});
  EXPECT_EQ(s["PV0"].text, "123.4");
  EXPECT_EQ(s["SV0"].text, "50.0");
  // The firmware word 0x0170 is shown digit by digit as version 1.70.
  s.reply(0, 4, {0, 0x81, 0x0170, 0, 0, 0, 0, 0});
  s.reply(0, 15, {0, 0, 0, 0, 2, 2, 1, 0});  // unit EU, decimal point 2
  EXPECT_EQ(s["FWVersion"].text, "F/W Version 1.70");
  EXPECT_EQ(s.state.Slots[0].DecimalCode, 2);
  // The stored raw 1234 is reformatted at two decimals without a new kind 3 reply.
  EXPECT_EQ(s["PV0"].text, "12.34");
  EXPECT_EQ(s["SV0"].text, "5.00");
  EXPECT_EQ(s["PVDisp"].text, "12.34");
  EXPECT_EQ(s["SVDisp"].text, "5.00");
  // No decimals with unit C: tenths shown as whole units.
  s.reply(0, 15, {0, 0, 0, 0, 0, 0, 1, 0});
  // With no decimals, 1234 tenths shows as 123: the tenths are dropped, not rounded.
  EXPECT_EQ(s["PV0"].text, "123");
}

TEST(Outputs, ModelCode0LevelKeepsItsSignForBarAndRecord) {
  Screen s;
  s.connect({0});
  s.identified(0, 0, {0, 1});
  // 0xFFFB is taken as signed −5 and stored in tenths as −50. The bar later shows the same
  // negative value.
  s.reply(0, 4, {0, 0, 1, 0x170, 0, 1, 0xFFFB, 0});  // output word -5 %
  EXPECT_EQ(s.state.Slots[0].Out1Level, -50);
  s.reply(0, 3, {250, 300});
  EXPECT_EQ(s["OUT10"].value, -50);
  s.reply(0, 6, {0, 1, 42});
  // A kind 6 reply also sets the level, also in tenths: the third word 42 becomes 420.
  EXPECT_EQ(s.state.Slots[0].Out1Level, 420);
}

TEST(Readings, AShortReplyChangesNothing) {
  Screen s;
  s.connect({0});
  s.identified(0, 1, {0, 1});
  s.reply(0, 3, {1234, 500, 0, 0});
  const std::vector<int> oneWord{999};
  // One word is too few for kind 3, so decoding fails and the stored PV stays 1234. Passing the
  // same words to the screen afterwards does not change the display either.
  EXPECT_FALSE(decodePollReply(s.state, 0, Kind{3}, oneWord));
  s.screen.pollReply(0, Kind{3}, oneWord);
  EXPECT_EQ(s.state.Slots[0].PvRaw, 1234);
  EXPECT_EQ(s["PV0"].text, "123.4");
}

TEST(Readings, RemoteInputUnitFollowsTheSelectedControllersType) {
  struct Case {
    int type;
    const char* text;
  };
  // "0~20mA", "4~20mA", "0~5V", "1~5V", "0~10V"
  const Case cases[] = {
      {0, "Rm= 12.000mA"}, {1, "Rm= 12.000mA"}, {2, "Rm= 12.000V"}, {4, "Rm= 12.000V"}};
  // Types 0 and 1 show mA and types 2 and 4 show V. Both use three decimals, so the kind 10 word
  // 12000 shows as 12.000.
  for (const Case& c : cases) {
    Screen s;
    s.connect({0});
    s.identified(0, 6, {0, 1});
    s.reply(0, 23, {0, 0, 0, 0, 0, c.type, 0, 0});
    s.reply(0, 10, {12000});
    EXPECT_EQ(s["RemoteDev0"].text, c.text) << c.type;
  }
}

TEST(LinkLamps, ARestingLoopShowsOnEveryConnectedSlot) {
  Screen s;
  s.connect({0, 2});
  // Address 9 belongs to no slot (11 to 14), so the loop comes to rest. Every connected slot's
  // lamp turns purple and carries the hint, while the idle slot 1 stays gray.
  s.engine.onReplyComplete(testing::readReply(9, 3, {0, 0, 0}));
  EXPECT_EQ(s["RunLED0"].colour, Colour::Purple);
  EXPECT_EQ(s["RunLED2"].colour, Colour::Purple);
  EXPECT_EQ(s["RunLED1"].colour, Colour::Gray);
  EXPECT_EQ(s["RunLED0"].hint,
            "Polling rests: a controller at another address answered. Change an address or a "
            "slot to go on.");
  // Restarting turns the lamps back to lime and clears the hint.
  s.engine.restart();
  EXPECT_EQ(s["RunLED0"].colour, Colour::Lime);
  EXPECT_EQ(s["RunLED2"].hint, "");
}

TEST(Leds, ModelCode0AlarmsAfterRearrangement) {
  Screen s;
  s.connect({0});
  s.identified(0, 0, {0, 1});
  // Kind 4 of model code 0: LED byte in word 4.
  s.reply(0, 4, std::vector<int>{0, 0, 1, 0x170, 0x30, 0, 0, 0});
  EXPECT_EQ(s["ALM1LED0"].colour, Colour::Red);
  EXPECT_EQ(s["ALM2LED0"].colour, Colour::Red);
  EXPECT_EQ(s["ALM3LED0"].colour, Colour::Silver);
  EXPECT_EQ(s["ALM1LED"].colour, Colour::Red);
  EXPECT_EQ(s["O2LED"].colour, Colour::Lime);
  EXPECT_EQ(s.state.Slots[0].FirmwareVersion, 0x170);
}

TEST(Leds, RepaintOnlyWhenTheByteChangesUnlessForced) {
  Screen s;
  s.connect({0, 1});
  s.identified(0, 1);
  s.identified(1, 1);
  const std::vector<int> kind6{0, 0, 0, 0, 0, 0x04, 0};
  s.reply(1, 6, kind6);
  EXPECT_EQ(s["DegLb1"].text, "C");
  // take() drains the change list, so the second identical reply is checked on its own.
  s.screen.controls().take();
  s.reply(1, 6, kind6);
  const std::vector<std::string> changed = s.screen.controls().take();
  EXPECT_EQ(std::count(changed.begin(), changed.end(), "DegLb1"), 0);
  // Selecting slot 1 forces a repaint of its lamps, and the front panel follows it.
  s.engine.selectSlot(1);
  s.reply(1, 6, kind6);
  EXPECT_EQ(s["DegC"].colour, Colour::Yellow);
}

TEST(Outputs, ModelCode1SingleOutput) {
  Screen s;
  s.connect({0});
  s.identified(0, 1);
  // In heat/cool mode 1 only output 1's bar shows. Its value, 400, is the third word of the kind 3
  // reply.
  s.reply(0, 2, std::vector<int>{1, 0, 0, 1});  // Com. Write on, heat/cool mode 1
  s.reply(0, 3, std::vector<int>{300, 250, 400, 0});
  EXPECT_EQ(s["OUT10"].visible, true);
  EXPECT_EQ(s["OUT10"].colour, Colour::SkyBlue);
  EXPECT_EQ(s["O1Lb0"].textColour, Colour::Blue);
  EXPECT_EQ(s["OUT10"].value, 400);
  EXPECT_EQ(s["OUT20"].visible, false);
  EXPECT_EQ(s["ALM3LED0"].visible, true);
  EXPECT_EQ(s["Out1Qty"].visible, true);
  EXPECT_EQ(s["RAMPSOAK1"].enabled, true);
}

TEST(Program, RunningProgramKeepsTheSvField) {
  Screen s;
  s.connect({0});
  s.identified(0, 6);
  s.reply(0, 4, std::vector<int>{0, 0, 0x250, 1, 0, 0, 0, 0});  // program running
  EXPECT_EQ(s.state.Slots[0].ProgramRunning, 1);
  // While a program runs, kind 8 words 4 and 3 show as two-digit pairs, giving "03-05". A later
  // kind 3 reply leaves them in place.
  s.reply(0, 8, std::vector<int>{0, 0, 0, 5, 3, 0});
  EXPECT_EQ(s["SV0"].text, "03-05");
  EXPECT_EQ(s["SVDisp"].text, "03-05");
  s.reply(0, 3, std::vector<int>{300, 250, 0, 0});
  EXPECT_EQ(s["SV0"].text, "03-05");
  // Program over: the SV comes back.
  s.reply(0, 4, std::vector<int>{0, 0, 0x250, 0, 0, 0, 0, 0});
  s.reply(0, 3, std::vector<int>{300, 250, 0, 0});
  EXPECT_EQ(s["SV0"].text, "25.0");
  EXPECT_EQ(s["SVDisp"].text, "25.0");
  // The parameter panel's SV box and program list are the panel's own.
  EXPECT_FALSE(s.screen.controls().has("ProgDisp"));
  EXPECT_FALSE(s.screen.controls().has("SV"));
}

TEST(HiddenCommands, FactoryWordAndTrace) {
  Screen s;
  s.connect({0});
  s.identified(0, 1);
  // Com. Write off: refused silently.
  s.reply(0, 2, std::vector<int>{0, 0, 0, 3});
  s.password("QPW");
  EXPECT_FALSE(s.state.FactoryMode);
  // With the kind 2 Com. Write word set to 1, "QPW" is accepted: it turns factory mode on and asks
  // for a parameter refresh. The lowercase word turns factory mode off again.
  s.reply(0, 2, std::vector<int>{1, 0, 0, 3});
  s.password("QPW");
  EXPECT_TRUE(s.state.FactoryMode);
  EXPECT_TRUE(s.state.RefreshParameters);
  s.password("qpw");
  EXPECT_FALSE(s.state.FactoryMode);
  EXPECT_EQ(s["FWVersion"].front, true);

  EXPECT_EQ(s["DebugPL"].visible, false);
  s.password("trace up");
  EXPECT_EQ(s["DebugPL"].visible, true);
  EXPECT_EQ(s["ErrMessage"].visible, true);
  s.password("trace out");
  EXPECT_EQ(s["DebugPL"].visible, false);
}

TEST(Counters, ResetShowsNoErrorOnlyWhenAllCountsAreZero) {
  Screen s;
  s.connect({0, 1});
  s.state.Slots[0].ErrorCount = 2;
  s.state.Slots[1].ErrorCount = 1;
  s.screen.errorMessage(comm::msg::ReceivedTimeout);
  // Slot 0's counts clear, but the error text stays because slot 1 still has a count. Clearing
  // slot 1 too leaves every count at zero, and the text changes to "No Error".
  s.engine.clearCounters(0);
  EXPECT_EQ(s["ErrCnt0"].text, "0");
  EXPECT_EQ(s["ExecCnt0"].text, "0");
  EXPECT_EQ(s["ErrMessage"].text, "Received data time out error");
  EXPECT_EQ(s["ErrMessage"].textColour, Colour::Red);
  s.engine.clearCounters(1);
  EXPECT_EQ(s["ErrMessage"].text, "No Error");
  EXPECT_EQ(s["ErrMessage"].textColour, Colour::Green);
}

TEST(Engine, TimeoutsTurnTheLampRedAndDropTheSlot) {
  Screen s;
  s.connect({0});
  for (int i = 0; i < 3; ++i) {
    s.engine.onTimeout();
    EXPECT_EQ(s["RunLED0"].colour, Colour::Red);
    EXPECT_EQ(s["ErrMessage"].text, "Received data time out error");
  }
  // The fourth timeout drops the slot. Its error count reaches 4, and since it was the only
  // connected slot, the line is closed.
  s.engine.onTimeout();
  EXPECT_FALSE(s.state.Slots[0].Connected);
  EXPECT_EQ(s["RunLED0"].colour, Colour::Gray);
  EXPECT_EQ(s["RunBt0"].text, "Connect");
  EXPECT_EQ(s["ErrCnt0"].text, "4");
  EXPECT_EQ(s["PVDisp"].text, "");
  EXPECT_FALSE(s.line.isOpen());
}

TEST(Engine, IdentificationArrangesTheFrontPanel) {
  Screen s;
  s.connect({0});
  // The identification reply comes from address 11, which is slot 0. Family 2 brings image B to
  // the front and moves the AT lamp left by kFrontLampShift.
  s.engine.onReplyComplete(testing::readReply(11, comm::kVendorRead, {2, 1, 0}));
  EXPECT_EQ(s["ImeB1"].front, true);
  EXPECT_EQ(s["ImeA1"].front, false);
  EXPECT_EQ(s["ALM3LED"].visible, true);
  EXPECT_EQ(s["ATLED"].offsetX, -kFrontLampShift);
  EXPECT_EQ(s["ExecCnt0"].text, "2");
}

}  // namespace
}  // namespace velkor::monitor
