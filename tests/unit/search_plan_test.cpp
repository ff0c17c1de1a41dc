// The device search's plan: which combinations and addresses it probes, in what order, how it
// counts and shows them, and what counts as an answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portsetup/search_plan.h"

namespace velkor::portsetup {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

std::vector<int> visited(const SearchPresets& presets) {
  std::vector<int> combos;
  for (int c = firstCombo(presets); c < kComboEnd; c = nextCombo(presets, c)) combos.push_back(c);
  return combos;
}

TEST(SearchPlan, CombinationIndexNamesEveryField) {
  struct Case {
    int combo;
    int baud, data;
    comm::Parity parity;
    int stop;
    comm::Framing framing;
  };
  using comm::Framing;
  using comm::Parity;
  const Case cases[] = {
      {0, 9600, 7, Parity::Odd, 1, Framing::Ascii},   {1, 19200, 7, Parity::Odd, 1, Framing::Ascii},
      {2, 38400, 7, Parity::Odd, 1, Framing::Ascii},  {3, 4800, 7, Parity::Odd, 1, Framing::Ascii},
      {4, 2400, 7, Parity::Odd, 1, Framing::Ascii},   {5, 9600, 7, Parity::Even, 1, Framing::Ascii},
      {10, 9600, 7, Parity::None, 1, Framing::Ascii}, {15, 9600, 8, Parity::Odd, 1, Framing::Ascii},
      {30, 9600, 7, Parity::Odd, 2, Framing::Ascii},  {60, 9600, 7, Parity::Odd, 1, Framing::Rtu},
      {119, 2400, 8, Parity::None, 2, Framing::Rtu},
  };
  for (const Case& c : cases) {
    const DeviceLine got = decodeCombo(c.combo);
    EXPECT_EQ(got.baudRate, c.baud) << c.combo;
    EXPECT_EQ(got.dataBits, c.data) << c.combo;
    EXPECT_EQ(got.parity, c.parity) << c.combo;
    EXPECT_EQ(got.stopBits, c.stop) << c.combo;
    EXPECT_EQ(got.framing, c.framing) << c.combo;
  }
  // The preset lists' items of a find, the address group kept.
  EXPECT_EQ(presetsOf(86, 3), (SearchPresets{3, 2, 2, 3, 1, 2}));
  // SET: the dialog's groups take them, its COM number stays ("19200bps", "None", "8 Bits",
  // "1 Bit", "RTU").
  comm::CommSettingsChoice current;
  current.comNumber = 4;
  const comm::CommSettingsChoice set = choiceOfPresets(presetsOf(86, 3), current);
  EXPECT_EQ(set.comNumber, 4);
  EXPECT_EQ(set.baudIndex, 3);
  EXPECT_EQ(set.parityIndex, 0);
  EXPECT_EQ(set.dataIndex, 1);
  EXPECT_EQ(set.stopIndex, 0);
  EXPECT_EQ(set.formatIndex, 1);
  const comm::CommSettingsChoice odd = choiceOfPresets(presetsOf(3 + 30, 0), current);
  EXPECT_EQ(odd.baudIndex, 1);    // "4800bps"
  EXPECT_EQ(odd.parityIndex, 2);  // "Odd"
  EXPECT_EQ(odd.dataIndex, 0);
  EXPECT_EQ(odd.stopIndex, 1);
  EXPECT_EQ(odd.formatIndex, 0);
}

TEST(SearchPlan, NothingPresetVisitsAsciiFullyThenRtuWithEightBitsOnly) {
  std::vector<int> expected;
  for (int c = 0; c < 60; ++c) expected.push_back(c);
  for (int c = 75; c < 90; ++c) expected.push_back(c);
  for (int c = 105; c < 120; ++c) expected.push_back(c);
  EXPECT_EQ(visited({}), expected);
  EXPECT_EQ(passCount({}), 90);
  EXPECT_EQ(probeTotal({}), 22230);  // 90 x 247
}

TEST(SearchPlan, PresetsNarrowTheSearch) {
  struct Case {
    const char* what;
    SearchPresets presets;
    std::vector<int> combos;
    int first, last, probes;
  };
  const Case cases[] = {
      // All five line settings and group "11H~20H": one pass over 17..32.
      {"all preset", {2, 2, 2, 3, 1, 2}, {86}, 17, 32, 16},
      // "F1H~F7H" is seven addresses.
      {"last group", {16, 1, 1, 1, 1, 1}, {0}, 241, 247, 7},
      // Eight data bits known, framing not: both framings, counted as they are made.
      {"8 bits, framing open", {0, 1, 2, 1, 1, 0}, {15, 75}, 1, 247, 2 * 247},
      // Only the baud rate open: five passes.
      {"baud open", {1, 0, 1, 2, 1, 1}, {5, 6, 7, 8, 9}, 1, 16, 5 * 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(visited(c.presets), c.combos) << c.what;
    EXPECT_EQ(addressRange(c.presets.AddrPreSet).first, c.first) << c.what;
    EXPECT_EQ(addressRange(c.presets.AddrPreSet).last, c.last) << c.what;
    EXPECT_EQ(probeTotal(c.presets), c.probes) << c.what;
  }
}

TEST(SearchPlan, PresetRulesWhenAListCloses) {
  struct Case {
    SearchPresets before, after;
  };
  const Case cases[] = {
      // RTU takes 8 data bits.
      {{0, 0, 0, 0, 0, 2}, {0, 0, 2, 0, 0, 2}},
      {{0, 0, 1, 0, 0, 2}, {0, 0, 2, 0, 0, 2}},
      // 8 bits with odd or even parity take 1 stop bit.
      {{0, 0, 2, 1, 2, 0}, {0, 0, 2, 1, 1, 0}},
      {{0, 0, 2, 2, 2, 0}, {0, 0, 2, 2, 1, 0}},
      // 7 bits without parity take 2 stop bits.
      {{0, 0, 1, 3, 1, 0}, {0, 0, 1, 3, 2, 0}},
      // Anything else stays.
      {{0, 3, 0, 0, 2, 1}, {0, 3, 0, 0, 2, 1}},
  };
  for (const Case& c : cases) {
    SearchPresets p = c.before;
    applyPresetRules(p);
    EXPECT_EQ(p, c.after);
  }
  // RTU preset: the search starts at 75 plus the baud, parity and stop offsets.
  SearchPresets rtu{0, 4, 0, 2, 0, 2};
  applyPresetRules(rtu);
  EXPECT_EQ(firstCombo(rtu), 75 + 3 + 5);
}

TEST(SearchPlan, Texts) {
  EXPECT_EQ(estimateText(1049), "Estimate time left : 3  min,,11 sec");
  EXPECT_EQ(estimateText(300), "Estimate time left : 54 sec");
  EXPECT_EQ(estimateText(0), "Estimate time left : 0 sec");
  EXPECT_EQ(estimateText(-20), "Estimate time left : 0 sec");
  EXPECT_EQ(descriptionText(1, 0), "COM01, 9600,7,O,1,ASCII");
  EXPECT_EQ(descriptionText(12, 86), "COM12,19200,8,N,1,  RTU");
  EXPECT_EQ(resultAddressText(0x1A), "1AH");
  EXPECT_EQ(addressGroupItem(0), "UNKNOW");
  EXPECT_EQ(addressGroupItem(1), "01H~10H");
  EXPECT_EQ(addressGroupItem(2), "11H~20H");
  EXPECT_EQ(addressGroupItem(10), "91H~A0H");
  EXPECT_EQ(addressGroupItem(16), "F1H~F7H");
  EXPECT_EQ(resultSettingsText(0), " 9600,7,O,1,ASCII");
  EXPECT_EQ(resultSettingsText(119), " 2400,8,N,2,  RTU");
}

TEST(SearchPlan, ProbeFramesAndAnswers) {
  const comm::Request ascii = probeRequest(0x1A, comm::Framing::Ascii);
  EXPECT_EQ(Bytes(ascii.bytes().begin(), ascii.bytes().end()), text(":1A03470100019A\r\n"));
  const comm::Request rtu = probeRequest(0x1A, comm::Framing::Rtu);
  EXPECT_EQ(Bytes(rtu.bytes().begin(), rtu.bytes().end()),
            (Bytes{0x1A, 0x03, 0x47, 0x01, 0x00, 0x01, 0xC2, 0x95}));

  struct Case {
    const char* what;
    const comm::Request& probe;
    Bytes reply;
    bool found;
  };
  const Case cases[] = {
      {"ASCII answer", ascii, text(":1A030203E8F6\r\n"), true},
      {"RTU answer", rtu, {0x1A, 0x03, 0x02, 0x03, 0xE8, 0xDC, 0xF8}, true},
      {"garbled LRC", ascii, text(":1A030203E8F7\r\n"), false},
      {"garbled CRC", rtu, {0x1A, 0x03, 0x02, 0x03, 0xE8, 0xDC, 0xF9}, false},
      {"another address", ascii, text(":1B030203E8F5\r\n"), false},
      {"two words", ascii, text(":1A030400010002DC\r\n"), false},
      {"exception", ascii, text(":1A830261\r\n"), false},
      {"cut short", rtu, {0x1A, 0x03, 0x02, 0x03}, false},
      {"silence", ascii, {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(answersProbe(c.probe, c.reply), c.found) << c.what;
}

}  // namespace
}  // namespace velkor::portsetup
