// Whole-set transfers: the memory window, the ramp/soak registers and table stream, menu
// properties and PID sets.
#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace velkor::sim::testing {
namespace {

class SimTransfer : public SimLineFixture {};

struct WindowCase {
  int model;
  std::uint16_t window;
  std::uint16_t unlock;
  int svAddress;  // memory address of the SV word
};
const WindowCase kWindows[] = {
    {0, 0x472F, 0x471B, 0x00}, {1, 0x474C, 0x472A, 0x18}, {2, 0x474C, 0x472A, 0x18}};

TEST_F(SimTransfer, MemoryWindowStepsThroughTheImageThatMatchesTheRegisters) {
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.model);
    m_line = SimLine();
    add(device(1, c.model));
    ASSERT_TRUE(write(1, 0x4701, 0x0123).ok());
    if (c.model == 0) {
      // Model code 0 shows its memory only after the factory unlock.
      EXPECT_TRUE(refusedWith(read(1, c.window), kIllegalCommand));
      ASSERT_TRUE(write(1, c.unlock, 0x5A3C).ok());
    }
    std::array<int, 256> image{};
    image.fill(-1);
    for (int n = 0; n < 256; ++n) {
      const std::uint16_t w = word(1, c.window);
      EXPECT_EQ(image[w >> 8], -1) << "address visited twice";
      image[w >> 8] = w & 0xFF;
    }
    EXPECT_EQ(image[c.svAddress], 0x01);
    EXPECT_EQ(image[c.svAddress + 1], 0x23);
  }
}

TEST_F(SimTransfer, MemoryWindowWriteStoresIntoRegisters) {
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.model);
    m_line = SimLine();
    add(device(1, c.model));
    if (c.model == 0) continue;  // model code 0 memory is written through its registers
    // Writes need the unlock, one write each, as the download alternates them.
    EXPECT_TRUE(refusedWith(write(1, c.window, (c.svAddress + 1) << 8 | 0x77), kIllegalCommand));
    ASSERT_TRUE(write(1, c.unlock, 0x5A3C).ok());
    ASSERT_TRUE(write(1, c.window, c.svAddress << 8 | 0x02).ok());
    ASSERT_TRUE(write(1, c.unlock, 0x5A3C).ok());
    ASSERT_TRUE(write(1, c.window, (c.svAddress + 1) << 8 | 0x22).ok());
    EXPECT_EQ(word(1, 0x4701), 0x0222);
    // Plain memory keeps what is written.
    ASSERT_TRUE(write(1, c.unlock, 0x5A3C).ok());
    ASSERT_TRUE(write(1, c.window, 0x80 << 8 | 0xAB).ok());
    int seen = -1;
    for (int n = 0; n < 256; ++n) {
      const std::uint16_t w = word(1, c.window);
      if ((w >> 8) == 0x80) seen = w & 0xFF;
    }
    EXPECT_EQ(seen, 0xAB);
  }
}

TEST_F(SimTransfer, ModelOneDownloadStepsRoundTripThroughTheImage) {
  // A few steps of the model code 1 download with the bytes an upload gave.
  add(device(1, 1));
  add(device(2, 1));
  ASSERT_TRUE(write(1, 0x4701, 1234).ok());
  ASSERT_TRUE(write(1, 0x470C, 321).ok());
  ASSERT_TRUE(write(1, 0x4719, 2).ok());
  std::array<int, 256> b{};
  for (int n = 0; n < 256; ++n) {
    const std::uint16_t w = word(1, 0x474C);
    b[w >> 8] = w & 0xFF;
  }
  ASSERT_TRUE(write(2, 0x4701, b[0x18] * 256 + b[0x19]).ok());
  ASSERT_TRUE(write(2, 0x470C, b[0x1A] * 256 + b[0x1B]).ok());
  ASSERT_TRUE(write(2, 0x4719, b[0x0F]).ok());
  EXPECT_EQ(word(2, 0x4701), 1234);
  EXPECT_EQ(word(2, 0x470C), 321);
  EXPECT_EQ(word(2, 0x4719), 2);
}

TEST_F(SimTransfer, TableStreamCarriesTheProgramOfOtherModels) {
  add(device(1, 1));
  // Entry 5: SV -19.9, 90 minutes.
  ASSERT_TRUE(write(1, 0x4780 + 10, -199).ok());
  ASSERT_TRUE(write(1, 0x4780 + 11, 90).ok());
  std::array<int, 256> table{};
  for (int n = 0; n < 256; ++n) {
    const std::uint16_t w = word(1, 0x474D);
    table[w >> 8] = w & 0xFF;
  }
  EXPECT_EQ(table[20], 0xFF);
  EXPECT_EQ(table[21], 0x39);
  EXPECT_EQ(table[22], 0x00);
  EXPECT_EQ(table[23], 90);
}

TEST_F(SimTransfer, RampSoakRegistersOfModelSix) {
  add(device(1, 6));
  // The registers the read covers, one at a time.
  for (std::uint16_t reg : {0x1200, 0x13FF, 0x1400, 0x142F, 0x4767, 0x4760}) {
    EXPECT_TRUE(read(1, reg).ok()) << std::hex << reg;
  }
  EXPECT_TRUE(write(1, 0x1420, 17).ok());  // link "Stop"
  EXPECT_EQ(word(1, 0x1420), 17);
  EXPECT_TRUE(write(1, 0x1400, 40).ok());
  EXPECT_EQ(word(1, 0x1400), 15);  // last step within the pattern
  EXPECT_TRUE(write(1, 0x1129, 1).ok());
  EXPECT_TRUE(refusedWith(write(1, 0x1129, 2), kIllegalData));
}

TEST_F(SimTransfer, MenuItemSelectThenRead) {
  add(device(1, 6));
  // Item 305: level "Initial setting" and hidden.
  ASSERT_TRUE(write(1, 0x112B, 2 << 12 | 305).ok());
  ASSERT_TRUE(write(1, 0x112A, 0 << 12 | 305).ok());
  ASSERT_TRUE(write(1, 0x112A, 0x2000 | 101).ok());
  EXPECT_EQ(word(1, 0x112B), 0);
  EXPECT_EQ(word(1, 0x112A), 1);
  ASSERT_TRUE(write(1, 0x112A, 0x2000 | 305).ok());
  EXPECT_EQ(word(1, 0x112B), 2);
  EXPECT_EQ(word(1, 0x112A), 0);
  // Codes the controller does not have.
  for (int code : {100, 127, 236, 333, 0}) {
    EXPECT_TRUE(refusedWith(write(1, 0x112A, 0x2000 | code), kIllegalData)) << code;
  }
  EXPECT_TRUE(refusedWith(write(1, 0x112B, 3 << 12 | 101), kIllegalData));
}

TEST_F(SimTransfer, PidSetValueFollowsTheActiveSet) {
  add(device(1, 6));
  ASSERT_TRUE(write(1, 0x4756, 3).ok());
  ASSERT_TRUE(write(1, 0x1130 + 15, 2500).ok());  // SV of set 3
  EXPECT_EQ(word(1, 0x475F), 2500);
  ASSERT_TRUE(write(1, 0x475F, 2600).ok());
  EXPECT_EQ(word(1, 0x1130 + 15), 2600);
  // "AUTO" keeps its own value apart from the six sets.
  ASSERT_TRUE(write(1, 0x4756, 6).ok());
  ASSERT_TRUE(write(1, 0x475F, 1800).ok());
  EXPECT_EQ(word(1, 0x475F), 1800);
  EXPECT_EQ(word(1, 0x1130 + 15), 2600);
  ASSERT_TRUE(write(1, 0x4756, 9).ok());
  EXPECT_EQ(word(1, 0x4756), 6);
}

}  // namespace
}  // namespace velkor::sim::testing
