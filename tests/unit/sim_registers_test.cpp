// Register behaviour of the simulated controllers per model code, through real frames.
#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace velkor::sim::testing {
namespace {

using comm::Framing;

class SimRegisters : public SimLineFixture {};

TEST_F(SimRegisters, IdentificationPerModelCode) {
  struct Case {
    int model;
    bool answers;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{6, true}}) {
    SCOPED_TRACE(c.model);
    SimLine line;
    m_line = SimLine();
    add(device(1, c.model));
    const auto check = send(Framing::Ascii, 1, comm::kVendorRead, 0x0012, 3);
    if (c.answers) {
      ASSERT_TRUE(check.ok());
      EXPECT_EQ(check.words,
                (std::vector<std::uint16_t>{2, static_cast<std::uint16_t>(c.model), 0}));
    } else {
      EXPECT_EQ(check.function, comm::kVendorReadException);
      EXPECT_EQ(check.exceptionCode, kIllegalFunction);
    }
  }
}

// Registers whose roles differ between model code 0 and the common layout.
struct ModelRegs {
  int model;
  std::uint16_t comWrite;
  std::uint16_t unlock;
  std::uint16_t factoryReg;  // a register that needs the factory unlock (PV offset, RTD offset)
  std::uint16_t rangeHigh;
  std::uint16_t listReg;  // unit list, three items
};

const ModelRegs kModels[] = {
    {0, 0x471A, 0x471B, 0x4714, 0x4706, 0x4717},
    {1, 0x4726, 0x472A, 0x4732, 0x4704, 0x4724},
    {2, 0x4726, 0x472A, 0x4732, 0x4704, 0x4724},
    {6, 0x4726, 0x472A, 0x4732, 0x4704, 0x4724},
};

TEST_F(SimRegisters, ComWriteDisabledRefusesEveryWriteButItsOwn) {
  for (const ModelRegs& m : kModels) {
    SCOPED_TRACE(m.model);
    m_line = SimLine();
    add(device(1, m.model));
    ASSERT_TRUE(write(1, m.comWrite, 0).ok());
    EXPECT_TRUE(refusedWith(write(1, 0x4701, 500), kIllegalCommand));
    EXPECT_NE(word(1, 0x4701), 500);
    // Reads go on while writes are off.
    EXPECT_EQ(word(1, m.comWrite), 0);
    ASSERT_TRUE(write(1, m.comWrite, 1).ok());
    EXPECT_TRUE(write(1, 0x4701, 500).ok());
    EXPECT_EQ(word(1, 0x4701), 500);
  }
}

TEST_F(SimRegisters, ComWriteBitOfTheStatusWordFollowsTheList) {
  add(device(1, 1));
  ASSERT_TRUE(write(1, 0x4726, 0).ok());
  EXPECT_EQ(word(1, 0x4717) & 1, 0);
  // The download's first step switches writes on through the status word.
  ASSERT_TRUE(write(1, 0x4717, 0x11).ok());
  EXPECT_EQ(word(1, 0x4726), 1);
}

TEST_F(SimRegisters, FactoryRegistersTakeOneWriteAfterTheUnlock) {
  for (const ModelRegs& m : kModels) {
    SCOPED_TRACE(m.model);
    m_line = SimLine();
    add(device(1, m.model));
    EXPECT_TRUE(refusedWith(write(1, m.factoryReg, 5), kIllegalCommand));
    // A wrong unlock value unlocks nothing.
    EXPECT_TRUE(refusedWith(write(1, m.unlock, 0x1234), kIllegalData));
    EXPECT_TRUE(refusedWith(write(1, m.factoryReg, 5), kIllegalCommand));
    ASSERT_TRUE(write(1, m.unlock, 0x5A3C).ok());
    EXPECT_TRUE(write(1, m.factoryReg, 5).ok());
    EXPECT_EQ(word(1, m.factoryReg), 5);
    EXPECT_TRUE(refusedWith(write(1, m.factoryReg, 6), kIllegalCommand)) << "only one write";
    // Any other write in between uses the unlock up.
    ASSERT_TRUE(write(1, m.unlock, 0x5A3C).ok());
    ASSERT_TRUE(write(1, 0x4701, 300).ok());
    EXPECT_TRUE(refusedWith(write(1, m.factoryReg, 7), kIllegalCommand));
    // The unlock register still reads the firmware version.
    EXPECT_EQ(word(1, m.unlock), defaultFirmware(m.model));
  }
}

TEST_F(SimRegisters, RegistersTheDownloadWritesWithoutUnlockAreOpen) {
  // The whole-set download writes these straight after other writes, with no unlock before.
  for (auto [model, reg] : {std::pair{1, 0x471D}, {6, 0x471D}, {6, 0x1121}, {6, 0x1122}}) {
    SCOPED_TRACE(::testing::Message() << "model " << model << " reg " << std::hex << reg);
    m_line = SimLine();
    add(device(1, model));
    ASSERT_TRUE(write(1, 0x4701, 300).ok());
    EXPECT_TRUE(write(1, static_cast<std::uint16_t>(reg), -15).ok());
    EXPECT_EQ(asSigned(word(1, static_cast<std::uint16_t>(reg))), -15);
  }
}

TEST_F(SimRegisters, RestoreAndClearNeedTheUnlockAndTheCode) {
  add(device(1, 1));
  ASSERT_TRUE(write(1, 0x4701, 777).ok());
  ASSERT_TRUE(write(1, 0x471D, -20).ok());
  EXPECT_TRUE(refusedWith(write(1, 0x474F, 0x5A3C), kIllegalCommand));
  ASSERT_TRUE(write(1, 0x472A, 0x5A3C).ok());
  EXPECT_TRUE(refusedWith(write(1, 0x474F, 1), kIllegalData));
  ASSERT_TRUE(write(1, 0x472A, 0x5A3C).ok());
  ASSERT_TRUE(write(1, 0x474F, 0x5A3C).ok());
  EXPECT_EQ(word(1, 0x471D), 0);
  EXPECT_EQ(word(1, 0x4701), 777);
  ASSERT_TRUE(write(1, 0x472A, 0x5A3C).ok());
  ASSERT_TRUE(write(1, 0x474E, 0x5A3C).ok());
  EXPECT_EQ(word(1, 0x4701), 1000) << "defaults restored";
}

TEST_F(SimRegisters, ValuesAreClampedToWhatTheControllerAccepts) {
  for (const ModelRegs& m : kModels) {
    SCOPED_TRACE(m.model);
    m_line = SimLine();
    add(device(1, m.model));
    // The echo repeats the request; the re-read shows what was kept.
    EXPECT_TRUE(write(1, 0x4701, 9000).ok());
    EXPECT_EQ(word(1, 0x4701), 4000);  // range high
    EXPECT_TRUE(write(1, 0x4701, -50).ok());
    EXPECT_EQ(word(1, 0x4701), 0);  // range low
    EXPECT_TRUE(write(1, m.listReg, 7).ok());
    EXPECT_EQ(word(1, m.listReg), 2);  // last item
    // Narrowing the range pulls the set value in.
    ASSERT_TRUE(write(1, 0x4701, 3000).ok());
    ASSERT_TRUE(write(1, m.rangeHigh, 2000).ok());
    EXPECT_EQ(word(1, 0x4701), 2000);
  }
}

TEST_F(SimRegisters, UnknownRegistersAndBadCountsAreExceptions) {
  add(device(1, 1));
  EXPECT_TRUE(refusedWith(read(1, 0x5000), kIllegalAddress));
  EXPECT_TRUE(refusedWith(read(1, 0x4738, 2), kIllegalAddress));  // runs past the last one
  EXPECT_TRUE(refusedWith(read(1, 0x474E, 4), kIllegalAddress));  // both ends exist, 0x4750 not
  EXPECT_TRUE(refusedWith(read(1, 0xFFFF, 2), kIllegalAddress));  // past the last address
  EXPECT_TRUE(refusedWith(read(1, 0x4700, 0), kIllegalData));
  EXPECT_TRUE(refusedWith(write(1, 0x5000, 1), kIllegalAddress));
  EXPECT_TRUE(refusedWith(write(1, 0x4700, 1), kIllegalAddress));  // PV is the controller's
  const auto other = send(Framing::Ascii, 1, 16, 0x4701, 1);
  EXPECT_EQ(other.function, 0x90);  // exception reply to function 16
}

TEST_F(SimRegisters, LockStateCodesPerModel) {
  struct Case {
    int model;
    int written;
    bool accepted;
    int stored;
  };
  const Case cases[] = {
      {0, 1, true, 2}, {0, 11, true, 4}, {0, 0, true, 0}, {0, 5, false, 0}, {1, 11, true, 11},
      {1, 1, true, 1}, {1, 2, false, 0}, {6, 2, true, 2}, {6, 11, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "model " << c.model << " value " << c.written);
    m_line = SimLine();
    add(device(1, c.model));
    const std::uint16_t reg = c.model == 0 ? 0x4731 : 0x471E;
    EXPECT_EQ(write(1, reg, c.written).ok(), c.accepted);
    EXPECT_EQ(word(1, reg), c.stored);
  }
}

TEST_F(SimRegisters, PollRequestsOfEveryModelAreAnswered) {
  // The status and parameter reads of the monitor for each model code.
  struct Poll {
    int model;
    std::uint16_t reg;
    int count;
  };
  const Poll polls[] = {
      {0, 0x470F, 2}, {0, 0x4728, 4}, {0, 0x4700, 2}, {0, 0x4718, 8}, {0, 0x471C, 3},
      {0, 0x4733, 1}, {0, 0x4731, 1}, {0, 0x4710, 8}, {0, 0x4708, 8}, {0, 0x4701, 7},
      {0, 0x4720, 8}, {1, 0x4724, 2}, {1, 0x4717, 4}, {1, 0x4700, 4}, {1, 0x4728, 8},
      {1, 0x4723, 7}, {1, 0x4751, 1}, {1, 0x4762, 6}, {1, 0x4720, 8}, {1, 0x4710, 8},
      {1, 0x4718, 8}, {1, 0x4708, 8}, {1, 0x4701, 7}, {1, 0x4756, 1}, {1, 0x4730, 7},
      {1, 0x4737, 2}, {2, 0x4751, 1}, {2, 0x471A, 6}, {2, 0x4723, 6}, {6, 0x11B0, 7},
      {6, 0x1182, 8}, {6, 0x118B, 1}, {6, 0x1108, 6}, {6, 0x1116, 6}, {6, 0x1120, 8},
      {6, 0x1100, 8}, {6, 0x1128, 8}, {6, 0x4760, 8}, {6, 0x1180, 1}, {6, 0x111C, 3},
      {6, 0x110E, 7}, {6, 0x475F, 1}, {6, 0x1130, 8}, {6, 0x1138, 8}, {6, 0x1140, 8},
      {6, 0x1148, 6}, {6, 0x1001, 8}, {6, 0x1038, 5},
  };
  for (int model : {0, 1, 2, 6}) {
    m_line = SimLine();
    add(device(1, model));
    for (const Poll& p : polls) {
      if (p.model != model) continue;
      SCOPED_TRACE(::testing::Message() << "model " << model << " reg " << std::hex << p.reg);
      const auto check = read(1, p.reg, p.count);
      ASSERT_TRUE(check.ok());
      EXPECT_EQ(check.words.size(), static_cast<std::size_t>(p.count));
    }
  }
}

TEST_F(SimRegisters, FrontPanelEditShowsInTheChangeByteOnce) {
  for (auto [model, changeReg] : {std::pair{0, 0x471D}, {1, 0x4729}, {6, 0x4729}}) {
    SCOPED_TRACE(model);
    m_line = SimLine();
    Controller& c = add(device(1, model));
    const auto reg = static_cast<std::uint16_t>(changeReg);
    EXPECT_EQ(word(1, reg), 0x81);
    c.frontPanelEdit(0x4701, 1200);
    EXPECT_EQ(word(1, reg), 0x00);
    EXPECT_EQ(word(1, reg), 0x81);
    EXPECT_EQ(word(1, 0x4701), 1200);
  }
}

TEST_F(SimRegisters, StatusWordsAgreeWithTheParameters) {
  add(device(1, 1));
  add(device(2, 6));
  add(device(3, 0));
  // Model code 0: kind 1 reads the status word (bit 2 cooling) and the input type.
  ASSERT_TRUE(write(3, 0x4718, 1).ok());
  wait(200);
  const auto kind1 = read(3, 0x470F, 2);
  ASSERT_TRUE(kind1.ok());
  EXPECT_EQ(kind1.words[0] & 0x05, 0x05) << "Com. Write and cooling";
  EXPECT_EQ(kind1.words[1], 1);
  for (int address : {1, 2}) {
    SCOPED_TRACE(address);
    // Kind 1 of model codes 1 and 6: unit "C" and one decimal.
    const auto kind1 = read(address, 0x4724, 2);
    ASSERT_TRUE(kind1.ok());
    EXPECT_EQ(kind1.words[0], 1);
    EXPECT_EQ(kind1.words[1], 1);
    EXPECT_EQ(word(address, 0x4717) & 1, 1) << "Com. Write enabled";
    EXPECT_EQ(word(address, 0x4728) & 0x04, 0x04) << "C lamp";
  }
}

}  // namespace
}  // namespace velkor::sim::testing
