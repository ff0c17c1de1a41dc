// Security levels and keys of model code 2.
#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace velkor::sim::testing {
namespace {

constexpr std::uint16_t kSecurityWord = 0x4751;
constexpr std::uint16_t kKey1 = 0x106B;

class SimSecurity : public SimLineFixture {
 protected:
  // A model code 2 controller at a level with keys 1..3 set to 0x1111, 0x2222, 0x3333.
  void start(int level, bool withKeys = true) {
    DeviceConfig config = device(1, 2);
    config.securityLevel = level;
    if (withKeys) config.keys = {0x1111, 0x2222, 0x3333};
    add(config);
  }
  int level() { return word(1, kSecurityWord) >> 3; }
  int mask() { return word(1, kSecurityWord) & 7; }
};

TEST_F(SimSecurity, KeyWritesMoveTheLevel) {
  struct Step {
    std::uint16_t reg;
    int value;
    bool echoed;
    int level;
  };
  struct Case {
    const char* name;
    int startLevel;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"key 1 unlocks all", 2, {{kKey1, 0x1111, true, 8}}},
      {"any other value locks all", 8, {{kKey1, 0x0042, true, 1}}},
      {"key 2 gives level 4", 1, {{0x106C, 0x2222, true, 4}}},
      {"key 3 gives level 2", 8, {{0x106D, 0x3333, true, 2}}},
      {"a wrong key 2 keeps the level", 1, {{0x106C, 0x2223, false, 1}}},
      {"a wrong key 3 keeps the level", 4, {{0x106D, 0x1111, false, 4}}},
      {"lock then unlock", 8, {{kKey1, 7, true, 1}, {kKey1, 0x1111, true, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_line = SimLine();
    start(c.startLevel);
    for (const Step& s : c.steps) {
      EXPECT_EQ(write(1, s.reg, s.value).ok(), s.echoed);
      EXPECT_EQ(level(), s.level);
    }
    EXPECT_EQ(mask(), 7);
  }
}

TEST_F(SimSecurity, KeySwitchRegistersEnableAndDisable) {
  start(8, false);
  EXPECT_EQ(mask(), 0);
  // "All Lock" without any key would lock the controller for good: it stays open.
  EXPECT_FALSE(write(1, kKey1, 5).ok());
  EXPECT_EQ(level(), 8);
  ASSERT_TRUE(write(1, 0x106F, 0xBEEF).ok());  // key 2 enabled with that value
  EXPECT_EQ(mask(), 2);
  EXPECT_FALSE(write(1, 0x106F, 0xBEEE).ok());  // wrong value: stays enabled
  EXPECT_EQ(mask(), 2);
  ASSERT_TRUE(write(1, kKey1, 0).ok());  // locks now that a key can open it
  EXPECT_EQ(level(), 1);
  ASSERT_TRUE(write(1, 0x106C, 0xBEEF).ok());
  EXPECT_EQ(level(), 4);
  ASSERT_TRUE(write(1, 0x106F, 0xBEEF).ok());  // matching value disables it
  EXPECT_EQ(mask(), 0);
}

TEST_F(SimSecurity, LockedLevelAnswersOnlyTheShortRequestSet) {
  start(2);
  // The requests the monitor still sends to a locked controller.
  EXPECT_TRUE(send(comm::Framing::Ascii, 1, comm::kVendorRead, 0x0012, 3).ok());
  for (auto [reg, count] :
       {std::pair{0x4751, 1}, {0x4728, 1}, {0x4700, 2}, {0x4762, 6}, {0x4700, 1}}) {
    SCOPED_TRACE(reg);
    EXPECT_TRUE(read(1, static_cast<std::uint16_t>(reg), count).ok());
  }
  EXPECT_TRUE(refusedWith(read(1, 0x471A, 6), kIllegalCommand));
  EXPECT_TRUE(refusedWith(read(1, 0x4700, 4), kIllegalCommand));
  EXPECT_TRUE(refusedWith(read(1, 0x474C), kIllegalCommand));
  // "PV,SV": the set value may still be written, nothing else.
  EXPECT_TRUE(write(1, 0x4701, 400).ok());
  EXPECT_TRUE(refusedWith(write(1, 0x4727, 1), kIllegalCommand));
}

TEST_F(SimSecurity, LevelsGateWrites) {
  struct Case {
    int level;
    bool sv;
    bool at;
    bool other;
  };
  for (const Case c : {Case{8, true, true, true}, Case{4, true, true, false},
                       Case{2, true, false, false}, Case{1, false, false, false}}) {
    SCOPED_TRACE(c.level);
    m_line = SimLine();
    start(c.level);
    EXPECT_EQ(write(1, 0x4701, 400).ok(), c.sv);
    EXPECT_EQ(write(1, 0x4727, 0).ok(), c.at);
    EXPECT_EQ(write(1, 0x470C, 150).ok(), c.other);
  }
}

}  // namespace
}  // namespace velkor::sim::testing
